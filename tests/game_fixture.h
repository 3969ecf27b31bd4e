#pragma once

// A running engine over the game's real data, with an in-memory preference store and a fresh
// data folder, for tests that drive game services the way the game does. Frames are stepped by
// hand at 1/60 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/headless_screen.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/prefs_center.h"
#include "temp_folder.h"

class GameFixture : public ::testing::Test {
  protected:
    static std::filesystem::path resourcesRoot() {
        return std::filesystem::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources";
    }
    void SetUp() override {
        engine::Time::clock() = {};
        engine::Input::reset();
        engine::Random::seed(1);
        engine::Log::clear();
        engine_ = std::make_unique<engine::Engine>(resourcesRoot(), engine::PrefStore::inMemory());
        screen_ = std::make_unique<engine::HeadlessScreen>(960, 640, &engine_->resources());
        // The preference facade goes to this engine's store, as the game's composition root
        // attaches it.
        Vantry::PrefsCenter::Attach(engine_->prefs());
        // The game signs in to the local social service at start, which keeps its file in the
        // data folder: a fresh one per test, never the player's.
        data_ = std::make_unique<TempFolder>("fixture-data");
        engine::setDataFolder(data_->path());
    }
    void TearDown() override {
        Vantry::PrefsCenter::Detach();
        engine_.reset();
        screen_.reset();
        Vantry::LeaderBoardCtrl::Reset();
        engine::setDataFolder({});
        data_.reset();
    }
    // Runs frames the way the game does, drawing included.
    void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Input::beginFrame();
            engine_->loop().runFrame(1.0f / 60.0f);
        }
    }
    engine::Engine& engine() { return *engine_; }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::HeadlessScreen> screen_;
    std::unique_ptr<TempFolder> data_;
};
