// The ball's ribbon trail, one frame at a time: the emission step and the rebuilt mesh while the
// trail follows a flying object. Each flight ends with Clear(), as every shot does. Reported:
// heap allocations per frame (expected 0 once the first flight has sized the buffers), the
// quads drawn and the mesh's vertex count at the end of the run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "alloc/alloc_counter.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/trail/trail_maker.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Flight {
    engine::Scene scene;
    std::shared_ptr<engine::SceneObject> ball;
    engine::MeshRenderer* renderer = nullptr;
    TrailMaker* trail = nullptr;
    int frame = 0;
    int framesPerFlight;
    float speed;  // world units per second along x

    Flight(int frames, float unitsPerSecond) : framesPerFlight(frames), speed(unitsPerSecond) {
        ball = scene.createObject("Ball");
        renderer = ball->addComponent<engine::MeshRenderer>().get();
        trail = ball->addComponent<TrailMaker>().get();
        trail->Init();
    }

    // One frame of flight along a bouncing arc; a new shot after framesPerFlight frames.
    void step() {
        if (frame == framesPerFlight) {
            frame = 0;
            ball->transform().setPosition({0, 0});
            trail->Clear();
        }
        const float t = static_cast<float>(frame) * kFrame;
        ball->transform().setPosition({speed * t, 3.0f * std::fabs(std::sin(t * 1.7f))});
        trail->lateUpdate(kFrame);
        ++frame;
    }
};

void runFlight(benchmark::State& state, int framesPerFlight, float speed) {
    Flight flight(framesPerFlight, speed);
    for (int i = 0; i < framesPerFlight + 1; ++i)
        flight.step();  // warm-up: one whole flight and the reset after it
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = engine::allocationCount();
        flight.step();
        allocations += engine::allocationCount() - before;
    }
    int drawn = 0;
    for (std::size_t i = 0; i + 2 < flight.trail->Triangles().size(); i += 6)
        drawn += flight.trail->Triangles()[i + 1] != 0 ? 1 : 0;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["quads_drawn"] = drawn;
    state.counters["mesh_vertices"] =
        static_cast<double>(flight.renderer->mesh()->vertices().size());
    state.counters["allocated_quads"] = flight.trail->AllocatedNbQuad();
}

// A normal shot: 8 s at 9 units/s, about 75 units of path, within the first 500 quads.
void BM_TrailShortShot(benchmark::State& state) {
    runFlight(state, 480, 9.0f);
}

// A very long flight: 20 s at 20 units/s, 400 units of path, so the arrays grow by increments
// (and every frame rebuilds the newest 100 units plus five quads).
void BM_TrailLongFlightWithGrowth(benchmark::State& state) {
    runFlight(state, 1200, 20.0f);
}

// One frame's rebuild once the path is state.range(0) units long (it grows by at most 10 units
// while measured, then the flight starts again). Past the redraw length (100 units) the cost
// stays flat: only the newest stretch is rebuilt. The first flight to that length sizes the
// arrays; the measured frames allocate nothing.
void BM_TrailRebuildAtPathLength(benchmark::State& state) {
    constexpr float kSpeed = 20.0f;
    constexpr int kMeasuredFrames = 30;  // 10 units
    const float length = static_cast<float>(state.range(0));
    const int framesToLength = static_cast<int>(length / kSpeed / kFrame);
    Flight flight(framesToLength + kMeasuredFrames, kSpeed);
    for (int i = 0; i < framesToLength + kMeasuredFrames + 1; ++i)
        flight.step();  // warm-up: a whole flight sizes the arrays, then the reset
    std::uint64_t allocations = 0;
    int measured = 0;
    for (auto _ : state) {
        if (measured % kMeasuredFrames == 0) {
            state.PauseTiming();
            flight.frame = flight.framesPerFlight;  // the next step starts a new flight
            for (int i = 0; i < framesToLength; ++i)
                flight.step();
            state.ResumeTiming();
        }
        const std::uint64_t before = engine::allocationCount();
        flight.step();
        allocations += engine::allocationCount() - before;
        ++measured;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["allocated_quads"] = flight.trail->AllocatedNbQuad();
}

}  // namespace

BENCHMARK(BM_TrailShortShot);
BENCHMARK(BM_TrailLongFlightWithGrowth);
// A fixed count keeps the 1,000-unit case quick: each block of 30 frames flies 3,000 first.
BENCHMARK(BM_TrailRebuildAtPathLength)
    ->ArgName("units")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(900);
