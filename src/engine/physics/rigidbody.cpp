/*
 * Keeps a body's settings in plain fields and mirrors them onto a Box2D body that onEnable creates
 * and onDisable destroys. Most setters store the value first and pass it on only if a body exists,
 * so a change made in between reaches the next body through the definition onEnable fills. While a
 * body exists its velocity and position are read from Box2D, and onDisable copies the velocities
 * back just before the body goes. Fixtures come off before the body is destroyed, and
 * adoptColliders puts them on a new one.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/body_handle.h"
#include "engine/physics/detail/box2d_convert.h"
#include "engine/physics/detail/collider_link.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

using detail::BodyHandle;
using detail::fromB2;
using detail::toB2;

// Dynamic shares the last return with numbers outside the enum, so a stray value still gives a
// usable Box2D type.
b2BodyType b2TypeOf(BodyType type) {
    switch (type) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

std::string objectName(const Component& c) {
    return c.object() ? "'" + c.object()->name() + "'" : std::string("a detached object");
}

}  // namespace

Rigidbody::Rigidbody() : body_(std::make_unique<BodyHandle>()) {}

// velocity_, angularVelocity_ and constantForce_ are left out on purpose of the list and take
// their zero defaults. The handle is a new, separate one, so the copy has no body until its own
// onEnable.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentOf<Rigidbody>(other),
      type_(other.type_),
      simulated_(other.simulated_),
      linearDrag_(other.linearDrag_),
      angularDrag_(other.angularDrag_),
      gravityScale_(other.gravityScale_),
      fixedRotation_(other.fixedRotation_),
      body_(std::make_unique<BodyHandle>()) {}

Rigidbody::~Rigidbody() {
    // Must come before destroy(), because it finds the colliders through the body's fixture list.
    // After onDisable there is no body left and it returns at once.
    releaseColliders();
    body_->destroy();
}

void Rigidbody::setBodyType(BodyType type) {
    // An enum class can hold any int, for example a 7 read from a file; that is logged as 7 and
    // becomes dynamic.
    if (type != BodyType::Dynamic && type != BodyType::Kinematic && type != BodyType::Static) {
        Log::error("Rigidbody on " + objectName(*this) + ": unknown body type " +
                   std::to_string(static_cast<int>(type)) + "; using dynamic");
        type = BodyType::Dynamic;
    }
    type_ = type;
    if (b2Body* b = body_->body()) {
        b->SetType(b2TypeOf(type));
        // SetType makes Box2D work out the mass again from the fixtures, so keepMass has to follow
        // it.
        BodyHandle::keepMass(*b);
    }
}

void Rigidbody::setKinematic(bool on) {
    setBodyType(on ? BodyType::Kinematic : BodyType::Dynamic);
}

void Rigidbody::setSimulated(bool on) {
    simulated_ = on;
    if (b2Body* b = body_->body()) {
        // Comes before SetEnabled(false), which destroys the body's contacts and with them the way
        // to find its neighbours.
        if (!on)
            BodyHandle::wakeTouching(*b);
        b->SetEnabled(on);
    }
}

Vec2 Rigidbody::velocity() const {
    b2Body* b = body_->body();
    return b ? fromB2(b->GetLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (b2Body* b = body_->body()) {
        b->SetLinearVelocity(toB2(velocity));
        // Box2D's own setter wakes the body only for a non-zero velocity; this wakes it for zero
        // too.
        b->SetAwake(true);
    }
}

float Rigidbody::angularVelocity() const {
    b2Body* b = body_->body();
    return b ? b->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
    // Stored in degrees, while Box2D takes radians: 90 becomes about 1.571.
    angularVelocity_ = degreesPerSecond;
    if (b2Body* b = body_->body()) {
        // Box2D would still turn a body of fixed rotation by a velocity set from outside.
        b->SetAngularVelocity(fixedRotation_ ? 0.0f : degreesPerSecond * kDegToRad);
        b->SetAwake(true);
    }
}

void Rigidbody::setLinearDrag(float drag) {
    linearDrag_ = drag;
    if (b2Body* b = body_->body())
        b->SetLinearDamping(drag);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = drag;
    if (b2Body* b = body_->body())
        b->SetAngularDamping(drag);
}

void Rigidbody::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (b2Body* b = body_->body()) {
        b->SetGravityScale(scale);
        // Box2D does not integrate a sleeping body, so without this the new scale would show only
        // after something else woke it.
        b->SetAwake(true);
    }
}

void Rigidbody::setFixedRotation(bool on) {
    fixedRotation_ = on;
    if (b2Body* b = body_->body()) {
        b->SetFixedRotation(on);
        // A change of the flag also recomputes the mass in Box2D, hence keepMass again.
        BodyHandle::keepMass(*b);
    }
}

float Rigidbody::mass() const {
    b2Body* b = body_->body();
    return b && b->GetType() == b2_dynamicBody ? b->GetMass() : 0.0f;
}

void Rigidbody::addImpulse(Vec2 impulse) {
    b2Body* b = body_->body();
    if (!b) {
        Log::error("Rigidbody on " + objectName(*this) +
                   ": addImpulse while the body is not in the world; ignored");
        return;
    }
    // Box2D ignores the impulse unless the body is dynamic.
    b->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

void Rigidbody::setConstantForce(Vec2 newtons) {
    constantForce_ = newtons;
    body_->setForce(newtons);
    if (b2Body* b = body_->body(); b && !(newtons == Vec2{}))
        b->SetAwake(true);
}

void Rigidbody::moveTo(Vec2 position, float degrees) {
    if (*body_) {
        body_->moveTo(position, degrees);
        return;
    }
    if (!object())
        return;
    Transform& t = transform();
    // Physics is flat, so the object keeps its own z; the rotation is replaced as a whole by one
    // about z.
    t.setPosition({position.x, position.y, t.position().z});
    t.setRotation(Quat::fromZ(degrees));
}

void Rigidbody::touchingColliders(std::vector<Collider*>& out) const {
    out.clear();
    b2Body* b = body_->body();
    if (!b)
        return;
    for (b2ContactEdge* edge = b->GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        // Box2D lists a contact as soon as two bounding boxes overlap, so being in the list does
        // not yet mean touching.
        if (!contact->IsTouching())
            continue;
        // This body can be on either side of a contact; the other side is the one wanted.
        b2Fixture* other = contact->GetFixtureA()->GetBody() == b ? contact->GetFixtureB()
                                                                  : contact->GetFixtureA();
        Collider* collider = detail::colliderOf(*other);
        // A chain touches once per edge.
        if (collider && std::find(out.begin(), out.end(), collider) == out.end())
            out.push_back(collider);
    }
}

Vec2 Rigidbody::position() const {
    if (b2Body* b = body_->body())
        return fromB2(b->GetPosition());
    return object() ? transform().position().xy() : Vec2{};
}

bool Rigidbody::isAwake() const {
    b2Body* b = body_->body();
    return b && b->IsAwake();
}

void Rigidbody::visitFields(FieldVisitor& v) {
    // Goes to the fields directly and not through the setters, so an unknown body type can arrive
    // here; onEnable checks for it.
    v.field("bodyType", type_);
    v.field("simulated", simulated_);
    v.field("linearDrag", linearDrag_);
    v.field("angularDrag", angularDrag_);
    v.field("gravityScale", gravityScale_);
    v.field("fixedRotation", fixedRotation_);
}

void Rigidbody::onEnable() {
    PhysicsWorld* world = PhysicsWorld::current();
    if (!world) {
        Log::error("Rigidbody on " + objectName(*this) +
                   " was enabled with no PhysicsWorld; it takes no part in physics");
        return;
    }
    if (type_ != BodyType::Dynamic && type_ != BodyType::Kinematic && type_ != BodyType::Static)
        setBodyType(type_);
    b2BodyDef def;
    def.type = b2TypeOf(type_);
    def.enabled = simulated_;
    def.linearVelocity = toB2(velocity_);
    def.angularVelocity = fixedRotation_ ? 0.0f : angularVelocity_ * kDegToRad;
    def.linearDamping = linearDrag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = fixedRotation_;
    body_->create(*world, *this, def);
    body_->setForce(constantForce_);
    // Needs the body created above: adoptColliders takes the world from the handle.
    adoptColliders();
}

void Rigidbody::onDisable() {
    b2Body* b = body_->body();
    if (!b)
        return;
    velocity_ = fromB2(b->GetLinearVelocity());
    angularVelocity_ = b->GetAngularVelocity() * kRadToDeg;
    // Fetched while the handle still holds its body, for use after destroy().
    PhysicsWorld* world = body_->world();
    releaseColliders();
    body_->destroy();
    // Colliders that stay live (only this component was switched off) go on the next body.
    world->rehostColliders();
}

void Rigidbody::releaseColliders() {
    b2Body* b = body_->body();
    if (!b)
        return;
    for (b2Fixture* f = b->GetFixtureList(); f;) {
        // Read first, because f may be gone once it is taken off the body.
        b2Fixture* next = f->GetNext();
        if (Collider* collider = detail::colliderOf(*f))
            collider->releaseFixture();
        else
            b->DestroyFixture(f);
        f = next;
    }
}

void Rigidbody::adoptColliders() {
    PhysicsWorld* world = body_->world();
    object()->walk([this, world](SceneObject& o) {
        for (std::size_t i = 0; i < o.components().size(); ++i) {
            auto* collider = dynamic_cast<Collider*>(o.components()[i].get());
            // findHost() leaves out colliders that belong to another Rigidbody further down, and
            // the host_ test skips those already on this body, so none is built twice.
            if (collider && collider->world_ == world && collider->findHost() == this &&
                collider->host_ != this)
                collider->build();
        }
    });
}

}  // namespace engine
