// Switching the theme on the real scene (every material, the ball, the cursor, the pull line and
// the HUD restyled), and a drawn 960x640 play frame afterwards under each shipped theme: the
// frame costs what it did before the switch and allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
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
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/menus/menu_event.h"
#include "game/themes/themes_controller.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct ThemedGame {
    std::unique_ptr<engine::Display> display = engine::Display::openOffscreen(960, 640);
    std::unique_ptr<engine::RenderDevice> device;
    std::unique_ptr<engine::Engine> engine;
    Vantry::VantryGame game;

    ThemedGame() {
        engine::Time::clock() = {};
        engine::Input::reset();
        engine::Random::seed(1);
        engine::Log::setEcho(false);
        if (display)
            device = std::make_unique<engine::RenderDevice>(display->renderer(), 960, 640);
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
        // Into play: the HUD up, the course drawn.
        engine::Input::beginFrame();
        engine::Input::pressPointer();
        engine->loop().runFrame(kFrame);
        engine::Input::beginFrame();
        engine::Input::releasePointer();
        engine->loop().runFrame(kFrame);
    }
    ~ThemedGame() {
        game.stop();
        engine.reset();
        device.reset();
        display.reset();
        Vantry::GameEvent::Reset();
        Vantry::MenuEvent::Reset();
        engine::Log::setEcho(true);
    }
    Vantry::ThemesController& themes() {
        return *game.container()->resolve<Vantry::ThemesController>();
    }
    void frame() {
        engine::Input::beginFrame();
        engine->loop().runFrame(kFrame);
    }
};

// One switch, cycling through the shipped themes (their pictures loaded once, then cached).
void BM_ThemeSwitch(benchmark::State& state) {
    ThemedGame g;
    if (!g.game.container() || g.themes().ListThemes().empty()) {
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
    if (!g.game.container() || !g.display || index >= g.themes().ListThemes().size()) {
        state.SkipWithError("no such theme");
        return;
    }
    g.themes().SetTheme(g.themes().ListThemes()[index].name);
    state.SetLabel(g.themes().ListThemes()[index].name);
    Vantry::MenuTestEvent::InGameStart.invoke();
    Vantry::MenuTestEvent::InGameTimer.invoke();
    for (int i = 0; i < 60; ++i)
        g.frame();
    std::vector<double> times;
    times.reserve(1 << 16);
    std::uint64_t allocations = 0, measured = 0;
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
        if (++frames == 400) {  // before the shot clock runs out
            state.PauseTiming();
            Vantry::MenuTestEvent::InGameStart.invoke();
            Vantry::MenuTestEvent::InGameTimer.invoke();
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
BENCHMARK(BM_FrameAfterThemeSwitch)->ArgName("theme")->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
