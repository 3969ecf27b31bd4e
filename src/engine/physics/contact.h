#pragma once

#include "engine/math/vec2.h"
#include "engine/physics/collider.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace engine {

// One side's view of two colliders starting or stopping to touch.
struct Collision {
    // The other collider and its object; they read empty once that object is destroyed.
    Ref<Collider> collider;
    Ref<SceneObject> object;
    // Where they touch, in world units (the middle of the contact points; on exit, the last
    // known point).
    Vec2 point{};
    // Unit normal of the contact, pointing from the other collider toward this one.
    Vec2 normal{};
    // This side's velocity minus the other's, at the contact point.
    Vec2 relativeVelocity{};
};

// Components that want to hear about contacts implement this next to Component. A report goes
// to every live handler on the collider's object and, when the collider belongs to a Rigidbody
// on another object, on that object too. Reports come after the physics step, once per pair of
// colliders (a ball rolling along the many edges of one chain touches it once), so handlers
// may move, switch off or destroy anything.
class ContactHandler {
  public:
    virtual ~ContactHandler() = default;
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
};

}  // namespace engine
