#pragma once

// Course segments: a hole or strip template (a .prefab file of Levels/ or BtwLevels/) copied
// the way the course pools copy it, wrapped as a segment, switched on (its colliders join the
// physics world), its coins numbered, and one physics step taken.
#include "../fuzz_engine.h"
#include "engine/physics/physics_world.h"
#include "engine/resources/prefab.h"
#include "engine/scene/scene_object.h"
#include "game/course/level.h"

namespace fuzz {

inline void segmentEntry(FuzzEngine& shared, std::string_view input) {
    beginInput();
    resetGameStatics();
    auto prefab = engine::Prefab::parse("Levels/Fuzz", input);
    if (!prefab) {
        requireErrorLine();
        return;
    }
    auto copy = prefab->instantiate(shared.engine.components());
    if (copy) {
        auto holder = engine::SceneObject::create("LevelsHolder");
        shared.engine.scene().add(holder);
        copy->setActive(false);
        copy->setParent(holder.get(), true);
        Vantry::Level level(copy->transform(), Vantry::Level::LevelTypes::ForPlay);
        level.CanJoin();
        level.SetPos2D(level.GetPos().x, 0.0f);
        level.SetActive(true);
        level.ButtomY();
        level.TopY();
        level.BallPos();
        shared.engine.physics().step(1.0f / 60.0f);
        level.SetActive(false);
    }
    shared.engine.scene().clear();
}

}  // namespace fuzz
