#pragma once

// Private to the physics module: what a Collider keeps of Box2D.
#include <box2d/box2d.h>

#include <cstdint>

#include "engine/physics/detail/body_handle.h"

namespace engine {
class Collider;
}

namespace engine::detail {

struct ColliderLink {
    // Set while the collider is in the world; its user data points back at the collider.
    b2Fixture* fixture = nullptr;
    // The static body of a collider without a Rigidbody.
    BodyHandle ownBody;
};

// The collider a fixture belongs to; nullptr for fixtures of no (or no longer any) collider.
inline Collider* colliderOf(b2Fixture& fixture) {
    return reinterpret_cast<Collider*>(fixture.GetUserData().pointer);
}

inline void linkFixture(b2FixtureDef& def, Collider& collider) {
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
}

}  // namespace engine::detail
