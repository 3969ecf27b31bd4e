#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vec2.h"

namespace engine {

class Collider;
class Rigidbody;
namespace detail {
class BodyHandle;
struct PhysicsAccess;
struct WorldState;
}  // namespace detail

// The game's 2D physics: one Box2D world (private to the module), the bodies and colliders of
// live components, and the contact reports. The newest world is the active one (current());
// colliders and bodies enabled while it exists join it, so components made by the prefab loader
// need no wiring.
//
// step(dt), once per fixed step of the frame loop:
//   1. catches up with the scene: bodies whose objects game code moved go to the new place,
//      colliders whose size, scale or material changed are updated;
//   2. advances Box2D (8 velocity, 3 position iterations), each body pushed by its constant
//      force;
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
    // Stage 2 of step() alone: advances the bodies by dt (constant forces included) and nothing
    // else. Objects are not
    // caught up with nor written back, and handlers hear nothing; the next step() writes every
    // moving body's pose and reports the pairs whose touching changed meanwhile. For tools
    // that play many shots in a row through Rigidbody (moveTo, position, velocity,
    // touchingColliders): call syncTransforms() after changing the scene between calls.
    void simulate(float dt);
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
    std::size_t contactPairCount() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class detail::BodyHandle;
    friend struct detail::PhysicsAccess;

    void addBody(detail::BodyHandle& body);
    void removeBody(detail::BodyHandle& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    std::uint64_t nextSerial() { return nextSerial_++; }
    // The bodies' constant forces, for the coming Box2D step.
    void applyForces();
    // Puts live colliders that lost their body (a Rigidbody went) on the next one.
    void rehostColliders();

    // The Box2D world and its contact listener.
    std::unique_ptr<detail::WorldState> state_;
    std::vector<detail::BodyHandle*> bodies_;
    std::vector<Collider*> colliders_;  // in the order they joined
    std::uint64_t nextSerial_ = 1;
    bool stepping_ = false;
    bool simulatedSinceStep_ = false;
    PhysicsWorld* previous_ = nullptr;
    static inline PhysicsWorld* current_ = nullptr;
};

}  // namespace engine
