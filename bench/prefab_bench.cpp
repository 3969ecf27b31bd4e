// Instantiating a prefab of 200 objects with two components each (fields and a reference
// apiece), the size of a busy hole. Loading happens at start, so the budget is a millisecond or
// two, not a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/resources/detail/json_reader.h"
#include "engine/resources/prefab.h"

namespace {

class Drift final : public engine::ComponentOf<Drift> {
  public:
    const char* typeName() const override { return "Drift"; }
    void visitFields(engine::FieldVisitor& v) override {
        v.field("speed", speed_);
        v.field("direction", direction_);
        v.field("tint", tint_);
        v.field("label", label_);
    }

  private:
    float speed_ = 0.0f;
    engine::Vec2 direction_;
    engine::Color tint_;
    std::string label_;
};

class Follow final : public engine::ComponentOf<Follow> {
  public:
    const char* typeName() const override { return "Follow"; }
    void visitFields(engine::FieldVisitor& v) override {
        v.field("lag", lag_);
        v.field("leader", leader_);
    }

  private:
    float lag_ = 0.0f;
    engine::Ref<Drift> leader_;
};

nlohmann::json object(int index) {
    std::string id = std::string("o") + std::to_string(index);
    // Each follows the object before it; the first follows the last (defined later).
    std::string leader = std::string("o") + std::to_string(index == 0 ? 199 : index - 1);
    return {
        {"name", std::string("Object ") + std::to_string(index)},
        {"id", id},
        {"position", {index * 0.5, index % 7}},
        {"rotation", index % 360},
        {"scale", 1.5},
        {"components",
         {{{"type", "Drift"},
           {"speed", index * 0.1},
           {"direction", {1, 0}},
           {"tint", {0.2, 0.4, 0.6, 1.0}},
           {"label", id}},
          {{"type", "Follow"}, {"lag", 0.25}, {"leader", {{"ref", leader}}}}}},
    };
}

// A root, 19 groups under it and 180 leaves under the groups: 200 objects.
nlohmann::json document() {
    int next = 0;
    nlohmann::json root = object(next++);
    root["children"] = nlohmann::json::array();
    for (int g = 0; g < 19; ++g) {
        nlohmann::json group = object(next++);
        group["children"] = nlohmann::json::array();
        for (int leaf = 0; leaf < 10 && next < 200; ++leaf)
            group["children"].push_back(object(next++));
        root["children"].push_back(std::move(group));
    }
    return root;
}

void BM_InstantiatePrefab200(benchmark::State& state) {
    engine::ComponentRegistry registry;
    registry.add<Drift>("Drift");
    registry.add<Follow>("Follow");
    engine::Prefab prefab("Bench", engine::detail::JsonDocument{document()});
    for (auto _ : state) {
        auto root = prefab.instantiate(registry);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_InstantiatePrefab200)->Unit(benchmark::kMicrosecond);

}  // namespace
