// The game on its real scene and data: a frame while the ball flies (ticks, physics, contacts,
// trail, routines, and with argument 1 the drawing into a 960x640 offscreen software target),
// advancing the course by one hole, and laying a new run.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/ball/ball.h"
#include "game/ball/ball_states.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/punch_states.h"
#include "game/course/levels_manager.h"
#include "game/flow/game_event.h"
#include "game/menus/menu_event.h"
#include "game/util/extension_methods.h"
#include "running_game.h"

namespace {

using bench::FrameMeter;
using Screen = bench::RunningGame::Screen;

struct RunningGame : bench::RunningGame {
    explicit RunningGame(Screen screen = Screen::None) : bench::RunningGame(screen) {}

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
    const Screen screen = state.range(0) != 0 ? Screen::Drawn : Screen::None;
    RunningGame g(screen);
    if (!g.ready(screen)) {
        state.SkipWithError("the game did not start");
        return;
    }
    // Warm-up: one whole flight takes the one-off work of a run's first shot (the first landing
    // loads its sound and sizes the buffers), then the first frames of the next strike.
    g.strike();
    for (int i = 0; i < 90; ++i)
        g.frame();
    g.strike();
    for (int i = 0; i < 30; ++i)
        g.frame();
    FrameMeter meter;
    int frames = 0;
    for (auto _ : state) {
        meter.measure([&] { g.frame(); });
        if (++frames == 90) {  // a shot's flight; then the next one
            state.PauseTiming();
            g.strike();
            for (int i = 0; i < 30; ++i)
                g.frame();
            frames = 0;
            state.ResumeTiming();
        }
    }
    meter.report(state);
}
BENCHMARK(BM_GameFrameWhileFlying)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A drawn frame with the menus up: 0, play with the HUD (the shot clock draining, the wind
// shown); 1, the game-over screen with the gift offered and wobbling; 2, that screen under the
// social overlay (the achievements listed).
void BM_MenuFrame(benchmark::State& state) {
    const bool gameOver = state.range(0) != 0;
    const bool social = state.range(0) == 2;
    RunningGame g(Screen::Drawn);
    if (!g.ready(Screen::Drawn)) {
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
    g.tapToStart();
    reopen();
    for (int i = 0; i < 120; ++i)
        g.frame();
    FrameMeter meter;
    int frames = 0;
    for (auto _ : state) {
        meter.measure([&] { g.frame(); });
        if (++frames == 400) {  // before the 10 s clock runs out; the change may allocate
            state.PauseTiming();
            reopen();
            g.frame();
            frames = 0;
            state.ResumeTiming();
        }
    }
    meter.report(state);
}
BENCHMARK(BM_MenuFrame)
    ->ArgName("gameOver")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);

void BM_LevelNext(benchmark::State& state) {
    RunningGame g;
    if (!g.ready(Screen::None)) {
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
    if (!g.ready(Screen::None)) {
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
