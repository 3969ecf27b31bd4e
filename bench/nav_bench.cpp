// The remote on the game-over screen: a drawn 960x640 frame in which an arrow moves the pointer
// (every button of the panel scored, the pointer's frame laid out again). It allocates nothing.
#include <benchmark/benchmark.h>

#include "engine/input/input.h"
#include "game/flow/game_event.h"
#include "running_game.h"

namespace {

using bench::FrameMeter;
using Screen = bench::RunningGame::Screen;

void BM_NavMove(benchmark::State& state) {
    bench::RunningGame g(Screen::Drawn);
    if (!g.ready(Screen::Drawn)) {
        state.SkipWithError("the game did not start");
        return;
    }
    g.tapToStart();
    Vantry::GameTestEvent::GameOverWithGift.invoke();
    for (int i = 0; i < 120; ++i)
        g.frame();
    FrameMeter meter;
    auto step = [&g](engine::Key k, bool down) {
        engine::Input::beginFrame();
        engine::Input::setKey(k, down);
        g.engine->loop().runFrame(bench::kFrame);
    };
    // Right and Left in turn between the restart button and its neighbour: each measured frame
    // moves the pointer.
    bool right = true;
    for (auto _ : state) {
        const engine::Key k = right ? engine::Key::Right : engine::Key::Left;
        meter.measure([&] { step(k, true); });
        step(k, false);
        right = !right;
    }
    meter.report(state);
}
BENCHMARK(BM_NavMove)->Unit(benchmark::kMicrosecond);

}  // namespace
