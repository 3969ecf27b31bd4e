#pragma once

// One engine for the whole fuzzing process, over the shipped data (read only) with an
// in-memory preference store and a headless screen, as the game's own start makes it; game
// component types registered so that prefab files may name them.
#include <filesystem>
#include <memory>

#include "engine/app/engine.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/headless_screen.h"
#include "fuzz_support.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/flow/game_components.h"
#include "game/flow/game_event.h"
#include "game/menus/menu_event.h"
#include "game/services/ads_ctrl.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/prefs_center.h"

namespace fuzz {

struct FuzzEngine {
    FuzzEngine()
        : engine(std::filesystem::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources",
                 engine::PrefStore::inMemory()),
          screen(960, 640, &engine.resources()) {
        engine::Log::setEcho(false);
        // Anything a component keeps in the data folder goes to the scratch folder.
        engine::setDataFolder(scratch() / "data");
        Vantry::PrefsCenter::Attach(engine.prefs());
        Vantry::RegisterGameComponents(engine.components());
    }
    ~FuzzEngine() {
        engine.scene().clear();
        Vantry::PrefsCenter::Detach();
        engine::setDataFolder({});
    }
    FuzzEngine(const FuzzEngine&) = delete;
    FuzzEngine& operator=(const FuzzEngine&) = delete;
    engine::Engine engine;
    engine::HeadlessScreen screen;
};

// Components subscribe to the game's static events when they wake; each input starts with them
// empty again, as a fresh start of the game does, so that one input never depends on the last.
inline void resetGameStatics() {
    Vantry::GameEvent::Reset();
    Vantry::GameTestEvent::Reset();
    Dellen::BallTrajectory::PullCtrl::Reset();
    Vantry::AdsCtrl::Reset();
    Vantry::LeaderBoardCtrl::Reset();
    Vantry::MenuEvent::Reset();
    Vantry::MenuEventGameOver::Reset();
    Vantry::MenuTestEvent::Reset();
    Vantry::PrefsCenter::OnCoinsChanged.reset();
    Vantry::SocialViewEvent::Reset();
}

inline FuzzEngine& sharedEngine() {
    static FuzzEngine* made = new FuzzEngine();  // lives to the end of the process
    return *made;
}

}  // namespace fuzz
