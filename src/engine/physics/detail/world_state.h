#pragma once

// Private to the physics module: what a PhysicsWorld keeps of Box2D.
#include <box2d/box2d.h>

#include "engine/physics/detail/contact_tracker.h"

namespace engine::detail {

struct WorldState {
    explicit WorldState(b2Vec2 gravity) : world(gravity) { world.SetContactListener(&contacts); }
    ~WorldState() { world.SetContactListener(nullptr); }
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    b2World world;
    ContactTracker contacts;
};

}  // namespace engine::detail
