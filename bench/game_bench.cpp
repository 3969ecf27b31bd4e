// The game on its real scene and data: a frame while the ball flies (ticks, physics, contacts,
// trail, routines, and with argument 1 the drawing into a 960x640 offscreen software target),
// advancing the course by one hole, and laying a new run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/render_device.h"
#include "game/ball/ball.h"
#include "game/ball/ball_states.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/punch_states.h"
#include "game/course/levels_manager.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/menus/menu_event.h"
#include "game/util/extension_methods.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

constexpr int kWidth = 960;
constexpr int kHeight = 640;

struct RunningGame {
    std::unique_ptr<engine::Display> display;
    std::unique_ptr<engine::RenderDevice> device;
    std::unique_ptr<engine::Engine> engine;
    Vantry::VantryGame game;

    explicit RunningGame(bool drawn = false) {
        engine::Time::clock() = {};
        engine::Input::reset();
        engine::Random::seed(1);
        engine::Log::setEcho(false);
        if (drawn) {
            display = engine::Display::openOffscreen(kWidth, kHeight);
            if (display)
                device =
                    std::make_unique<engine::RenderDevice>(display->renderer(), kWidth, kHeight);
        }
        engine = std::make_unique<engine::Engine>(
            std::filesystem::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources",
            engine::PrefStore::inMemory());
        if (device)
            device->setResources(&engine->resources());
        engine->loop().stages().ticks = [this] { game.tick(); };
        if (display)
            engine->loop().stages().draw = [this] {
                display->clear(engine->render().clearColor());
                engine->draw();
                display->present();
            };
        game.start(*engine);
    }
    ~RunningGame() {
        game.stop();
        engine.reset();
        device.reset();
        display.reset();
        Vantry::GameEvent::Reset();
        engine::Log::setEcho(true);
    }

    template <class T>
    std::shared_ptr<T> get() {
        return game.container()->resolve<T>();
    }
    void frame() {
        engine::Input::beginFrame();
        engine->loop().runFrame(kFrame);
    }
    // The strike the controller makes on release: arrow at 45 degrees, gauge at 6 of 8.
    void strike() {
        auto ball = get<Vantry::Ball>();
        auto cursor = get<Vantry::PunchCursor>();
        ball->ChangeState(Vantry::BallStates::Start);
        cursor->ChangeState(Vantry::PunchStates::Rotate);
        frame();
        cursor->ChangeState(Vantry::PunchStates::NotShown);
        Vantry::ExtensionMethods::SetAngleZ(*cursor->PunchDirHolder(), 45.0f);
        cursor->SetPowerCoeff(6);
        ball->ChangeState(Vantry::BallStates::Punched);
    }
};

void BM_GameFrameWhileFlying(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    RunningGame g(drawn);
    if (!g.game.container() || (drawn && !g.display)) {
        state.SkipWithError("the game did not start");
        return;
    }
    std::vector<double> times;  // per-frame microseconds, for the median and the 99th percentile
    times.reserve(1 << 16);
    // Warm-up: one whole flight takes the one-off work of a run's first shot (the first landing
    // loads its sound and sizes the buffers), then the first frames of the next strike.
    g.strike();
    for (int i = 0; i < 90; ++i)
        g.frame();
    g.strike();
    for (int i = 0; i < 30; ++i)
        g.frame();
    int frames = 0;
    std::uint64_t allocations = 0;
    std::uint64_t measured = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t before = engine::allocationCount();
        g.frame();
        allocations += engine::allocationCount() - before;
        if (times.size() < times.capacity())
            times.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
        ++measured;
        if (++frames == 90) {  // a shot's flight; then the next one
            state.PauseTiming();
            g.strike();
            for (int i = 0; i < 30; ++i)
                g.frame();
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_frame"] =
        measured ? static_cast<double>(allocations) / static_cast<double>(measured) : 0.0;
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        state.counters["median_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[times.size() * 99 / 100];
    }
}
BENCHMARK(BM_GameFrameWhileFlying)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A drawn frame with the menus up: 0, play with the HUD (the shot clock draining, the wind
// shown); 1, the game-over screen with the gift offered and wobbling; 2, that screen under the
// social overlay (the achievements listed).
void BM_MenuFrame(benchmark::State& state) {
    const bool gameOver = state.range(0) != 0;
    const bool social = state.range(0) == 2;
    RunningGame g(true);
    if (!g.game.container() || !g.display) {
        state.SkipWithError("the game did not start");
        return;
    }
    auto reopen = [&] {
        if (gameOver) {
            Vantry::GameTestEvent::GameOverWithGift.invoke();
            if (social)
                Vantry::MenuEventGameOver::BtnAchievsShow();
        } else {
            Vantry::MenuTestEvent::InGameStart.invoke();
            Vantry::MenuTestEvent::InGameTimer.invoke();
        }
    };
    // Tap to start, then let the first frames of play and of the screen do their one-off work.
    engine::Input::beginFrame();
    engine::Input::pressPointer();
    g.engine->loop().runFrame(kFrame);
    engine::Input::beginFrame();
    engine::Input::releasePointer();
    g.engine->loop().runFrame(kFrame);
    reopen();
    for (int i = 0; i < 120; ++i)
        g.frame();
    std::vector<double> times;
    times.reserve(1 << 16);
    std::uint64_t allocations = 0;
    std::uint64_t measured = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t before = engine::allocationCount();
        g.frame();
        allocations += engine::allocationCount() - before;
        if (times.size() < times.capacity())
            times.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
        ++measured;
        if (++frames == 400) {  // before the 10 s clock runs out; the change may allocate
            state.PauseTiming();
            reopen();
            g.frame();
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_frame"] =
        measured ? static_cast<double>(allocations) / static_cast<double>(measured) : 0.0;
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        state.counters["median_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[times.size() * 99 / 100];
    }
}
BENCHMARK(BM_MenuFrame)
    ->ArgName("gameOver")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);

void BM_LevelNext(benchmark::State& state) {
    RunningGame g;
    if (!g.game.container()) {
        state.SkipWithError("the game did not start");
        return;
    }
    auto levels = g.get<Vantry::LevelsManager>();
    int holes = 0;
    for (auto _ : state) {
        levels->LevelNext();
        if (++holes == 40) {  // a long run; then a fresh one
            state.PauseTiming();
            levels->RestartNewGame();
            holes = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LevelNext)->Unit(benchmark::kMicrosecond);

void BM_RestartNewGame(benchmark::State& state) {
    RunningGame g;
    if (!g.game.container()) {
        state.SkipWithError("the game did not start");
        return;
    }
    auto levels = g.get<Vantry::LevelsManager>();
    for (auto _ : state)
        levels->RestartNewGame();
}
BENCHMARK(BM_RestartNewGame)->Unit(benchmark::kMicrosecond);

void BM_GameStart(benchmark::State& state) {
    for (auto _ : state) {
        RunningGame g;
        benchmark::DoNotOptimize(g.game.container());
    }
}
BENCHMARK(BM_GameStart)->Unit(benchmark::kMillisecond);

}  // namespace
