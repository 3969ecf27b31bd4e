// Switching the theme on the real scene (every material, the ball, the cursor, the pull line and
// the HUD restyled), and a drawn 960x640 play frame afterwards under each shipped theme: the
// frame costs what it did before the switch and allocates nothing.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "game/menus/menu_event.h"
#include "game/themes/themes_controller.h"
#include "running_game.h"

namespace {

using bench::FrameMeter;
using Screen = bench::RunningGame::Screen;

// Drawn, in play with the HUD up.
struct ThemedGame : bench::RunningGame {
    ThemedGame() : bench::RunningGame(Screen::Drawn) { tapToStart(); }
    Vantry::ThemesController& themes() { return *get<Vantry::ThemesController>(); }
};

// One switch, cycling through the shipped themes (their pictures loaded once, then cached).
void BM_ThemeSwitch(benchmark::State& state) {
    ThemedGame g;
    if (!g.ready(Screen::Drawn) || g.themes().ListThemes().empty()) {
        state.SkipWithError("the game or its themes did not start");
        return;
    }
    std::vector<std::string> names;
    for (const Vantry::Theme& t : g.themes().ListThemes())
        names.push_back(t.name);
    for (const std::string& name : names)
        g.themes().SetTheme(name);
    std::size_t i = 0;
    for (auto _ : state) {
        g.themes().SetTheme(names[i]);
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_ThemeSwitch)->Unit(benchmark::kMicrosecond);

// A drawn play frame under the theme of that index, after switching to it.
void BM_FrameAfterThemeSwitch(benchmark::State& state) {
    ThemedGame g;
    const auto index = static_cast<std::size_t>(state.range(0));
    if (!g.ready(Screen::Drawn) || index >= g.themes().ListThemes().size()) {
        state.SkipWithError("no such theme");
        return;
    }
    g.themes().SetTheme(g.themes().ListThemes()[index].name);
    state.SetLabel(g.themes().ListThemes()[index].name);
    Vantry::MenuTestEvent::InGameStart.invoke();
    Vantry::MenuTestEvent::InGameTimer.invoke();
    for (int i = 0; i < 60; ++i)
        g.frame();
    FrameMeter meter;
    int frames = 0;
    for (auto _ : state) {
        meter.measure([&] { g.frame(); });
        if (++frames == 400) {  // before the shot clock runs out
            state.PauseTiming();
            Vantry::MenuTestEvent::InGameStart.invoke();
            Vantry::MenuTestEvent::InGameTimer.invoke();
            g.frame();
            frames = 0;
            state.ResumeTiming();
        }
    }
    meter.report(state);
}
BENCHMARK(BM_FrameAfterThemeSwitch)->ArgName("theme")->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
