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
#include "game/flow/game_components.h"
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

inline FuzzEngine& sharedEngine() {
    static FuzzEngine* made = new FuzzEngine();  // lives to the end of the process
    return *made;
}

}  // namespace fuzz
