// A frame of the loop over an empty scene and over a scene of 500 objects with 1,000
// components, and the allocations a steady frame makes (reported as a counter; expected 0).
#include <benchmark/benchmark.h>

#include "alloc/alloc_counter.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/routines/routine_runner.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_runner.h"

namespace {

// Each frame, the two component types below dirty their object's transform, one by turning it and
// the other by moving it, so a populated scene has real work in the update pass and, through
// Drifter, in the late one. World builds that scene, and runFrames steps it at a fixed 1/60 s
// while counting allocations.
class Spinner final : public engine::ComponentOf<Spinner> {
  public:
    const char* typeName() const override { return "Spinner"; }
    void update(float dt) override {
        transform().setLocalAngleZ(transform().localAngleZ() + 90.0f * dt);
    }
};

class Drifter final : public engine::ComponentOf<Drifter> {
  public:
    const char* typeName() const override { return "Drifter"; }
    void update(float dt) override {
        engine::Vec3 p = transform().localPosition();
        transform().setLocalPosition({p.x + dt, p.y, p.z});
    }
    void lateUpdate(float) override { phase_ += 1.0f; }

  private:
    float phase_ = 0.0f;
};

// The loop is built from the three members above it, so it must stay declared after them; it is
// also destroyed before them.
struct World {
    engine::Scene scene;
    engine::RoutineRunner routines;
    engine::TweenRunner tweens;
    engine::FrameLoop loop{scene, routines, tweens};

    explicit World(int objects) {
        // The clock is shared by the whole process, so it is reset to keep one run's time out of
        // the next.
        engine::Time::clock() = {};
        for (int i = 0; i < objects; ++i) {
            // Every tenth object is a root and the nine after it become its children: 500 objects
            // give 50 roots.
            engine::SceneObject* parent =
                i % 10 == 0 || scene.roots().empty() ? nullptr : scene.roots().back().get();
            auto object = scene.createObject("Object", parent);
            object->addComponent<Spinner>();
            object->addComponent<Drifter>();
        }
    }
};

void runFrames(benchmark::State& state, int objects) {
    World world(objects);
    // First-use allocations happen here, outside the count.
    for (int i = 0; i < 10; ++i)
        world.loop.runFrame(1.0f / 60.0f);  // warm-up
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        std::uint64_t before = engine::allocationCount();
        world.loop.runFrame(1.0f / 60.0f);
        allocations += engine::allocationCount() - before;
    }
    // The mean is fractional, so one stray allocation in 1,000 frames still shows, as 0.001.
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_FrameEmptyScene(benchmark::State& state) {
    runFrames(state, 0);
}
void BM_Frame500Objects1000Components(benchmark::State& state) {
    runFrames(state, 500);
}

}  // namespace

BENCHMARK(BM_FrameEmptyScene);
BENCHMARK(BM_Frame500Objects1000Components);
