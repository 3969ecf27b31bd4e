#pragma once

// The game started on its real scene and data the way the benchmarks run it: an engine over the
// shipped resources with an in-memory preference store, and an offscreen software screen the
// course is laid and framed for, drawn into each frame or not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/menus/menu_event.h"

namespace bench {

inline constexpr float kFrame = 1.0f / 60.0f;

class RunningGame {
  public:
    enum class Screen {
        None,    // no screen: the course is laid for the engine's default view
        Shaped,  // a 960x640 screen that shapes the view, nothing drawn
        Drawn,   // the same screen, drawn into every frame
    };

    explicit RunningGame(Screen screen, unsigned seed = 1,
                         engine::AutoplayHand* autoplay = nullptr) {
        engine::Time::clock() = {};
        engine::Input::reset();
        engine::Random::seed(seed);
        engine::Log::setEcho(false);
        if (screen != Screen::None) {
            display = engine::Display::openOffscreen(kWidth, kHeight);
            if (display) {
                device =
                    std::make_unique<engine::RenderDevice>(display->renderer(), kWidth, kHeight);
                // Each frame is cleared first, as the game's are.
                device->setScreenFormat(display->pixelFormat());
            }
        }
        engine = std::make_unique<engine::Engine>(
            std::filesystem::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources",
            engine::PrefStore::inMemory());
        if (device)
            device->setResources(&engine->resources());
        if (autoplay)
            engine->setAutoplay(autoplay);
        engine->loop().stages().ticks = [this] { game.tick(); };
        if (display && screen == Screen::Drawn)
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
        Vantry::MenuEvent::Reset();
        engine::Log::setEcho(true);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Whether the game started, with its screen when one was asked for.
    bool ready(Screen screen) const {
        return game.container() && (screen == Screen::None || display);
    }
    template <class T>
    std::shared_ptr<T> get() {
        return game.container()->resolve<T>();
    }
    void frame() {
        engine::Input::beginFrame();
        engine->loop().runFrame(kFrame);
    }
    // A tap on the tap-to-start screen: into play, the HUD up.
    void tapToStart() {
        engine::Input::beginFrame();
        engine::Input::pressPointer();
        engine->loop().runFrame(kFrame);
        engine::Input::beginFrame();
        engine::Input::releasePointer();
        engine->loop().runFrame(kFrame);
    }

    static constexpr int kWidth = 960;
    static constexpr int kHeight = 640;

    std::unique_ptr<engine::Display> display;
    std::unique_ptr<engine::RenderDevice> device;
    std::unique_ptr<engine::Engine> engine;
    Vantry::VantryGame game;
};

// Times and counts the allocations of each measured frame; `report` adds the counters
// allocs_per_frame, median_us and p99_us.
class FrameMeter {
  public:
    FrameMeter() { times_.reserve(1 << 16); }

    template <class Frame>
    void measure(Frame&& frame) {
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t before = engine::allocationCount();
        frame();
        allocations_ += engine::allocationCount() - before;
        if (times_.size() < times_.capacity())
            times_.push_back(std::chrono::duration<double, std::micro>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
        ++measured_;
    }

    void report(benchmark::State& state) {
        state.counters["allocs_per_frame"] =
            measured_ ? static_cast<double>(allocations_) / static_cast<double>(measured_) : 0.0;
        if (times_.empty())
            return;
        std::sort(times_.begin(), times_.end());
        state.counters["median_us"] = times_[times_.size() / 2];
        state.counters["p99_us"] = times_[times_.size() * 99 / 100];
    }

  private:
    std::vector<double> times_;
    std::uint64_t allocations_ = 0;
    std::uint64_t measured_ = 0;
};

}  // namespace bench
