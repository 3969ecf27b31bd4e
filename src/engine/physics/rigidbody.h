#pragma once

#include <memory>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/scene/component.h"

namespace engine {

class Collider;
namespace detail {
class BodyHandle;
struct PhysicsAccess;
}  // namespace detail

// Prefab files store the number: 0 dynamic, 1 kinematic, 2 static.
enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };

// Makes its object a physics body: the colliders on the object and below (down to the next
// Rigidbody) move with it. Dynamic bodies fall and collide, kinematic ones move only by their
// velocity, static ones stay where game code puts them. Moving the object from game code
// moves the body at the next step.
//
// The body exists while the component is live; switched off and on again it comes back where
// its object is, with the velocity it had. A copy has the settings only and starts at rest.
class Rigidbody final : public ComponentOf<Rigidbody> {
  public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    const char* typeName() const override { return "Rigidbody"; }

    BodyType bodyType() const { return type_; }
    void setBodyType(BodyType type);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    // Kinematic, or back to dynamic.
    void setKinematic(bool on);

    // Off: the body keeps its place and velocity but leaves the simulation, with its contacts.
    bool simulated() const { return simulated_; }
    void setSimulated(bool on);

    // Metres per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    // Degrees per second, counter-clockwise; held at 0 while the rotation is fixed.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    // Velocity lost per second, as Box2D's damping.
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool on);

    // Kilograms, from the colliders' areas and densities (1 for a dynamic body without any, so
    // that it still falls); 0 for kinematic and static bodies and while not in the world.
    float mass() const;
    // Changes the velocity by impulse / mass at once, and wakes the body.
    void addImpulse(Vec2 impulse);
    // A steady push in newtons at the centre of mass, applied through every step (step and
    // simulate) until changed; (0, 0) is none. Setting a non-zero one wakes the body; a body
    // that falls asleep under it stays asleep until something wakes it. Kept while the body
    // leaves the world and comes back; a copy starts without one.
    Vec2 constantForce() const { return constantForce_; }
    void setConstantForce(Vec2 newtons);
    // World position of the body (the object's while it is not in the world).
    Vec2 position() const;
    // Puts the body and its object at a world position and angle (degrees) now rather than at
    // the next step, keeping the velocity; bodies touching it, where it was and where it goes,
    // wake up. While the body is not in the world only the object moves.
    void moveTo(Vec2 position, float degrees);
    // A body at rest falls asleep and costs nothing until something touches or moves it.
    bool isAwake() const;
    // The other colliders touching this body's colliders (triggers included), as of the last
    // step, each once. `out` is cleared first; empty while the body is not in the world.
    void touchingColliders(std::vector<Collider*>& out) const;

    // Fields: "bodyType", "simulated", "linearDrag", "angularDrag", "gravityScale",
    // "fixedRotation".
    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

  private:
    friend class Collider;
    friend struct detail::PhysicsAccess;

    // Takes every collider's fixture off the body.
    void releaseColliders();
    // Moves the live colliders below the object that belong to this body onto it.
    void adoptColliders();

    BodyType type_ = BodyType::Dynamic;
    bool simulated_ = true;
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1.0f;
    bool fixedRotation_ = false;
    // Kept while there is no body, and given to the next one.
    Vec2 velocity_{};
    float angularVelocity_ = 0.0f;
    Vec2 constantForce_{};

    // Never null; holds a Box2D body while the component is live.
    std::unique_ptr<detail::BodyHandle> body_;
};

}  // namespace engine
