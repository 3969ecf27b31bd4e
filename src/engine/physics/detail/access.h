#pragma once

// Private to the physics module: the Box2D objects behind the public physics types, for the
// module's own sources and the engine's physics tests. Game code never includes this.
#include <box2d/box2d.h>

#include "engine/physics/collider.h"
#include "engine/physics/detail/body_handle.h"
#include "engine/physics/detail/collider_link.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {

struct PhysicsAccess {
    static b2World& world(PhysicsWorld& world) { return world.state_->world; }
    // nullptr while the component is not in the world.
    static b2Body* body(const Rigidbody& body) { return body.body_->body(); }
    static b2Fixture* fixture(const Collider& collider) { return collider.link_->fixture; }
};

inline b2World& box2dOf(PhysicsWorld& world) {
    return PhysicsAccess::world(world);
}
inline b2Body* bodyOf(const Rigidbody& body) {
    return PhysicsAccess::body(body);
}
inline b2Fixture* fixtureOf(const Collider& collider) {
    return PhysicsAccess::fixture(collider);
}

}  // namespace engine::detail
