#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/physics/contact_tracker.h"

namespace engine {

class BodyHandle;
class Collider;

// The game's 2D physics: one Box2D world, the bodies and colliders of live components, and
// the contact reports. The newest world is the active one (current()); colliders and bodies
// enabled while it exists join it, so components made by the prefab loader need no wiring.
//
// step(dt), once per fixed step of the frame loop:
//   1. catches up with the scene: bodies whose objects game code moved go to the new place,
//      colliders whose size, scale or material changed are updated;
//   2. advances Box2D (8 velocity, 3 position iterations);
//   3. writes moving bodies' poses back to their objects (world x, y and angle; z is kept);
//   4. tells ContactHandler components what started and stopped touching.
//
// Bounces: fixtures use a restitution threshold of kRestitutionThreshold instead of Box2D's
// 1 m/s, so a ball still bounces off an impact of a few tenths of a metre per second.
class PhysicsWorld {
  public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    static constexpr float kRestitutionThreshold = 0.1f;  // metres per second
    static constexpr Vec2 kDefaultGravity{0.0f, -9.81f};

    explicit PhysicsWorld(Vec2 gravity = kDefaultGravity);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world components join; nullptr when there is none.
    static PhysicsWorld* current() { return current_; }

    Vec2 gravity() const;
    void setGravity(Vec2 gravity);

    void step(float dt);
    // Stage 1 of step() on its own: puts moved objects' bodies and colliders in place, so that
    // queries made before the next step see them.
    void syncTransforms();

    // The collider whose shape holds the world point, triggers included; when several do, the
    // one that joined the world last. Edges hold no points. Positions are those of the last
    // step or syncTransforms().
    Collider* overlapPoint(Vec2 point) const;
    // Every collider holding the point, the last to join first. `out` is cleared first.
    void overlapPointAll(Vec2 point, std::vector<Collider*>& out) const;
    std::vector<Collider*> overlapPointAll(Vec2 point) const;

    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return colliders_.size(); }
    // Pairs of colliders being tracked (touching, or ended and not yet reported).
    std::size_t contactPairCount() const { return contacts_.pairCount(); }
    b2World& box2d() { return world_; }
    const b2World& box2d() const { return world_; }

  private:
    friend class BodyHandle;
    friend class Collider;
    friend class Rigidbody;

    void addBody(BodyHandle& body);
    void removeBody(BodyHandle& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    std::uint64_t nextSerial() { return nextSerial_++; }
    // Puts live colliders that lost their body (a Rigidbody went) on the next one.
    void rehostColliders();

    b2World world_;
    ContactTracker contacts_;
    std::vector<BodyHandle*> bodies_;
    std::vector<Collider*> colliders_;  // in the order they joined
    std::uint64_t nextSerial_ = 1;
    bool stepping_ = false;
    PhysicsWorld* previous_ = nullptr;
    static inline PhysicsWorld* current_ = nullptr;
};

}  // namespace engine
