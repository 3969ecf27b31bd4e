// The game playing itself on its real scene and data (rotate-and-power, 40 ms of timing
// error): a whole frame with the autoplay landing its input before it and thinking after it.
// Counters: the allocations of the autoplay's own work per frame (expected 0), those of the
// whole frame, and the share of shots holed over the frames run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "alloc/alloc_counter.h"
#include "engine/app/autoplay_input.h"
#include "engine/input/input.h"
#include "game/flow/autoplay/autoplay_brain.h"
#include "running_game.h"

namespace {

using bench::kFrame;

void BM_AutoplayFrame(benchmark::State& state) {
    engine::AutoplayHand hand(4, 40, kFrame);
    // The screen the course is laid and framed for; nothing is drawn.
    bench::RunningGame g(bench::RunningGame::Screen::Shaped, 4, &hand);
    engine::Engine* engine = g.engine.get();

    std::uint64_t frame = 0;
    std::uint64_t autoplayAllocations = 0;
    auto step = [&] {
        engine::Input::beginFrame();
        std::uint64_t before = engine::allocationCount();
        hand.applyFor(frame);
        autoplayAllocations += engine::allocationCount() - before;
        engine->loop().runFrame(kFrame);
        before = engine::allocationCount();
        hand.afterFrame(frame);
        autoplayAllocations += engine::allocationCount() - before;
        ++frame;
    };
    // Past the start and the tutorial, into ordinary holes.
    for (int i = 0; i < 900; ++i)
        step();
    autoplayAllocations = 0;
    const std::uint64_t firstFrame = frame;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = engine::allocationCount();
        step();
        allocations += engine::allocationCount() - before;
    }
    const double frames = static_cast<double>(frame - firstFrame);
    state.counters["autoplay_allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(autoplayAllocations) / frames);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / frames);
    if (const auto* player = dynamic_cast<const Vantry::AutoplayPlayer*>(hand.brain())) {
        const auto& stats = player->GetStats();
        state.counters["holed_share"] = benchmark::Counter(
            stats.shots ? static_cast<double>(stats.holed) / stats.shots : 0.0);
        state.counters["shots"] = benchmark::Counter(stats.shots);
    }
}

}  // namespace

BENCHMARK(BM_AutoplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);
