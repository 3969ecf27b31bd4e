// The game playing itself on its real scene and data (rotate-and-power, 40 ms of timing
// error): a whole frame with the autoplay landing its input before it and thinking after it.
// Counters: the allocations of the autoplay's own work per frame (expected 0), those of the
// whole frame, and the share of shots holed over the frames run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "alloc/alloc_counter.h"
#include "engine/app/autoplay_input.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/render_device.h"
#include "game/flow/autoplay/autoplay_brain.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_AutoplayFrame(benchmark::State& state) {
    engine::Time::clock() = {};
    engine::Input::reset();
    engine::Random::seed(4);
    engine::Log::setEcho(false);
    engine::AutoplayHand hand(4, 40, kFrame);
    // The screen the course is laid and framed for; nothing is drawn.
    std::unique_ptr<engine::Display> display = engine::Display::openOffscreen(960, 640);
    auto engine = std::make_unique<engine::Engine>(
        std::filesystem::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources",
        engine::PrefStore::inMemory());
    std::unique_ptr<engine::RenderDevice> device;
    if (display) {
        device = std::make_unique<engine::RenderDevice>(display->renderer(), 960, 640);
        device->setResources(&engine->resources());
    }
    engine->setAutoplay(&hand);
    Vantry::VantryGame game;
    engine->loop().stages().ticks = [&game] { game.tick(); };
    game.start(*engine);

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
    game.stop();
    engine.reset();
    device.reset();
    display.reset();
    Vantry::GameEvent::Reset();
    engine::Log::setEcho(true);
}

}  // namespace

BENCHMARK(BM_AutoplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);
