#pragma once

// Private to the physics module.
#include <box2d/box2d.h>

#include "engine/math/vec2.h"

namespace engine {
class Component;
class PhysicsWorld;
class SceneObject;
}  // namespace engine

namespace engine::detail {

// A Box2D body that follows the object of the component owning the handle: made at the
// object's pose, moved to it when game code moved the object, and, for moving bodies, writing
// the simulated pose back. Each component owns its own handle, so copies never share a body.
class BodyHandle {
  public:
    BodyHandle() = default;
    BodyHandle(const BodyHandle&) = delete;
    BodyHandle& operator=(const BodyHandle&) = delete;
    ~BodyHandle();

    // Makes the body at the owner's object pose (position and angle of `def` are overwritten)
    // and registers it with the world for syncing. The owner must be attached.
    void create(PhysicsWorld& world, Component& owner, b2BodyDef def);
    // Destroys the body; bodies resting on it wake up, so nothing is left standing on air.
    void destroy();
    // The world is being torn down and frees the body itself.
    void forget();

    b2Body* body() const { return body_; }
    PhysicsWorld* world() const { return world_; }
    explicit operator bool() const { return body_ != nullptr; }
    // The object the body follows; nullptr once the object is gone.
    SceneObject* object() const;

    // Moves the body to its object when the object's world position or angle changed since the
    // last sync. Returns true when it moved the body.
    bool pushIfMoved();
    // Writes an awake moving body's world position (x, y; z is kept) and angle to its object;
    // with `evenAsleep`, also one that fell asleep since its pose was last written.
    void pullPose(bool evenAsleep = false);
    // Puts the object and the body at a world pose now; bodies touching it, at the old place
    // and the new, wake up.
    void moveTo(Vec2 position, float degrees);

    // The steady force given to the body before every step (Rigidbody::setConstantForce).
    void setForce(Vec2 newtons) { force_ = newtons; }
    // Hands the force to Box2D for the coming step; an asleep or disabled body gets none.
    void applyForce() const;

    // Wakes this body and every body touching it.
    static void wakeTouching(b2Body& body);
    // Box2D leaves a dynamic body without mass (no fixtures, or only ones of density 0) deaf to
    // gravity; such a body weighs 1 kg instead. Called after every change of fixtures.
    static void keepMass(b2Body& body);

  private:
    void markSynced();

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    Component* owner_ = nullptr;
    // The object's pose as last pushed or written, read back from its transform.
    Vec2 syncedPosition_{};
    float syncedDegrees_ = 0.0f;
    Vec2 force_{};
};

}  // namespace engine::detail
