#pragma once

// The scene and prefab reader: the text of a .prefab file, parsed and built into the scene
// with every component type the game registers (fields, references, awake), then cleared.
#include "../fuzz_engine.h"
#include "engine/resources/prefab.h"

namespace fuzz {

inline void prefabEntry(FuzzEngine& shared, std::string_view input) {
    beginInput();
    resetGameStatics();
    auto prefab = engine::Prefab::parse("Fuzz/Input", input);
    if (!prefab) {
        requireErrorLine();
        return;
    }
    prefab->instantiateInto(shared.engine.scene(), shared.engine.components());
    shared.engine.scene().clear();
}

}  // namespace fuzz
