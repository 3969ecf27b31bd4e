#pragma once

// The real game started on a screen of a given size, stepped by hand at 1/60 s, each frame drawn,
// for tests of how things look at phone, tablet and television shapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/headless_screen.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/prefs_center.h"
#include "temp_folder.h"

struct ScreenShape {
    int width;
    int height;
};

inline std::string screenShapeName(const testing::TestParamInfo<ScreenShape>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// `Param` is what the tests are run over; screen() says the size for it, and beforeStart()
// may store preferences the game reads when it starts.
template <class Param>
class SizedGameBase : public testing::TestWithParam<Param> {
  protected:
    virtual ScreenShape screen() const = 0;
    virtual void beforeStart(engine::PrefStore&) {}

    void SetUp() override {
        const ScreenShape s = screen();
        engine::Time::clock() = {};
        engine::Input::reset();
        engine::Random::seed(1);
        engine::Log::clear();
        engine::setDataFolder(data_.path());
        engine_ = std::make_unique<engine::Engine>(
            std::filesystem::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources",
            engine::PrefStore::inMemory());
        screen_ = std::make_unique<engine::HeadlessScreen>(s.width, s.height, &engine_->resources());
        beforeStart(engine_->prefs());
        engine_->loop().stages().ticks = [this] { game_.tick(); };
        game_.start(*engine_);
        ASSERT_NE(game_.container(), nullptr) << "the game did not start";
    }
    void TearDown() override {
        game_.stop();
        engine_->loop().stages().ticks = nullptr;
        Vantry::GameEvent::Reset();
        engine_.reset();
        screen_.reset();
        Vantry::LeaderBoardCtrl::Reset();
        engine::setDataFolder({});
    }

    // One frame, with `input` (pointer and key changes) applied at its start.
    template <class Fn>
    void frameWith(Fn input) {
        engine::Input::beginFrame();
        input();
        engine_->loop().runFrame(1.0f / 60.0f);
        engine_->draw();
    }
    void runFrames(int count) {
        for (int i = 0; i < count; ++i)
            frameWith([] {});
    }
    // A press and a release at a point away from every button (in screen pixels).
    void tapAt(engine::Vec2 pixels) {
        frameWith([&] {
            engine::Input::movePointer(pixels);
            engine::Input::pressPointer();
        });
        frameWith([] { engine::Input::releasePointer(); });
    }
    template <class T>
    std::shared_ptr<T> get() {
        return game_.container()->resolve<T>();
    }
    bool savePng(const std::string& name) {
        return screen_->savePng(
            (std::filesystem::path(VANTRY_GAME_BINARY).parent_path() / name).string());
    }

    TempFolder data_{"sized-game-data"};
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::HeadlessScreen> screen_;
    Vantry::VantryGame game_;
};

// Run over screen shapes.
class SizedGameFixture : public SizedGameBase<ScreenShape> {
  protected:
    ScreenShape screen() const override { return GetParam(); }
};
