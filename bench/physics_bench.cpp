// One physics step with a ball rolling to and fro in a bowl of 200 chain points, and the heap
// allocations such a steady step makes (reported as a counter; expected 0).
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/edge_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

namespace {

constexpr float kStep = 0.02f;

void physicsStepBallOnChain(benchmark::State& state) {
    engine::PhysicsWorld world;
    engine::Scene scene;

    std::vector<engine::Vec2> bowl;
    for (int i = 0; i < 200; ++i) {
        float x = -10.0f + 20.0f * static_cast<float>(i) / 199.0f;
        bowl.push_back({x, 0.05f * x * x});
    }
    scene.createObject("GroundUp")->addComponent<engine::EdgeCollider>()->setPoints(bowl);

    auto ball = scene.createObject("Ball");
    ball->transform().setPosition({-6.0f, 2.1f, 0.0f});
    auto body = ball->addComponent<engine::Rigidbody>();
    body->setAngularDrag(0.0f);
    ball->addComponent<engine::CircleCollider>()->setRadius(0.15f);
    for (int i = 0; i < 100; ++i)  // warm-up: landed and rolling
        world.step(kStep);

    std::uint64_t allocations = 0;
    int relaunches = 0;
    for (auto _ : state) {
        std::uint64_t before = engine::allocationCount();
        world.step(kStep);
        allocations += engine::allocationCount() - before;
        // A ball that came to rest would measure a sleeping body; keep it rolling.
        if (!body->isAwake()) {
            state.PauseTiming();
            body->setVelocity({4.0f, 0.0f});
            ++relaunches;
            state.ResumeTiming();
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / iterations);
    state.counters["contact_pairs"] =
        benchmark::Counter(static_cast<double>(world.contactPairCount()));
    state.counters["relaunches"] = benchmark::Counter(static_cast<double>(relaunches));
}
BENCHMARK(physicsStepBallOnChain);

}  // namespace
