#include "engine/physics/rigidbody.h"

#include "engine/core/log.h"
#include "engine/physics/box2d_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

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

Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentOf<Rigidbody>(other),
      type_(other.type_),
      simulated_(other.simulated_),
      linearDrag_(other.linearDrag_),
      angularDrag_(other.angularDrag_),
      gravityScale_(other.gravityScale_),
      fixedRotation_(other.fixedRotation_) {}

Rigidbody::~Rigidbody() {
    releaseColliders();
    body_.destroy();
}

void Rigidbody::setBodyType(BodyType type) {
    if (type != BodyType::Dynamic && type != BodyType::Kinematic && type != BodyType::Static) {
        Log::error("Rigidbody on " + objectName(*this) + ": unknown body type " +
                   std::to_string(static_cast<int>(type)) + "; using dynamic");
        type = BodyType::Dynamic;
    }
    type_ = type;
    if (b2Body* b = body()) {
        b->SetType(b2TypeOf(type));
        BodyHandle::keepMass(*b);
    }
}

void Rigidbody::setKinematic(bool on) {
    setBodyType(on ? BodyType::Kinematic : BodyType::Dynamic);
}

void Rigidbody::setSimulated(bool on) {
    simulated_ = on;
    if (b2Body* b = body()) {
        if (!on)
            BodyHandle::wakeTouching(*b);
        b->SetEnabled(on);
    }
}

Vec2 Rigidbody::velocity() const {
    b2Body* b = body();
    return b ? fromB2(b->GetLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (b2Body* b = body()) {
        b->SetLinearVelocity(engine::toB2(velocity));
        b->SetAwake(true);
    }
}

float Rigidbody::angularVelocity() const {
    b2Body* b = body();
    return b ? b->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (b2Body* b = body()) {
        // Box2D would still turn a body of fixed rotation by a velocity set from outside.
        b->SetAngularVelocity(fixedRotation_ ? 0.0f : degreesPerSecond * kDegToRad);
        b->SetAwake(true);
    }
}

void Rigidbody::setLinearDrag(float drag) {
    linearDrag_ = drag;
    if (b2Body* b = body())
        b->SetLinearDamping(drag);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = drag;
    if (b2Body* b = body())
        b->SetAngularDamping(drag);
}

void Rigidbody::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (b2Body* b = body()) {
        b->SetGravityScale(scale);
        b->SetAwake(true);
    }
}

void Rigidbody::setFixedRotation(bool on) {
    fixedRotation_ = on;
    if (b2Body* b = body()) {
        b->SetFixedRotation(on);
        BodyHandle::keepMass(*b);
    }
}

float Rigidbody::mass() const {
    b2Body* b = body();
    return b && b->GetType() == b2_dynamicBody ? b->GetMass() : 0.0f;
}

void Rigidbody::addImpulse(Vec2 impulse) {
    b2Body* b = body();
    if (!b) {
        Log::error("Rigidbody on " + objectName(*this) +
                   ": addImpulse while the body is not in the world; ignored");
        return;
    }
    b->ApplyLinearImpulseToCenter(engine::toB2(impulse), true);
}

Vec2 Rigidbody::position() const {
    if (b2Body* b = body())
        return fromB2(b->GetPosition());
    return object() ? transform().position().xy() : Vec2{};
}

bool Rigidbody::isAwake() const {
    b2Body* b = body();
    return b && b->IsAwake();
}

void Rigidbody::visitFields(FieldVisitor& v) {
    v.field("bodyType", type_);
    v.field("simulated", simulated_);
    v.field("linearDrag", linearDrag_);
    v.field("angularDrag", angularDrag_);
    v.field("gravityScale", gravityScale_);
    v.field("fixedRotation", fixedRotation_);
}

b2BodyDef Rigidbody::bodyDef() const {
    b2BodyDef def;
    def.type = b2TypeOf(type_);
    def.enabled = simulated_;
    def.linearVelocity = engine::toB2(velocity_);
    def.angularVelocity = fixedRotation_ ? 0.0f : angularVelocity_ * kDegToRad;
    def.linearDamping = linearDrag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = fixedRotation_;
    return def;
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
    body_.create(*world, *this, bodyDef());
    adoptColliders();
}

void Rigidbody::onDisable() {
    b2Body* b = body();
    if (!b)
        return;
    velocity_ = fromB2(b->GetLinearVelocity());
    angularVelocity_ = b->GetAngularVelocity() * kRadToDeg;
    PhysicsWorld* world = body_.world();
    releaseColliders();
    body_.destroy();
    // Colliders that stay live (only this component was switched off) go on the next body.
    world->rehostColliders();
}

void Rigidbody::releaseColliders() {
    b2Body* b = body();
    if (!b)
        return;
    for (b2Fixture* f = b->GetFixtureList(); f;) {
        b2Fixture* next = f->GetNext();
        if (auto* collider = reinterpret_cast<Collider*>(f->GetUserData().pointer))
            collider->releaseFixture();
        else
            b->DestroyFixture(f);
        f = next;
    }
}

void Rigidbody::adoptColliders() {
    PhysicsWorld* world = body_.world();
    object()->walk([this, world](SceneObject& o) {
        for (std::size_t i = 0; i < o.components().size(); ++i) {
            auto* collider = dynamic_cast<Collider*>(o.components()[i].get());
            if (collider && collider->world_ == world && collider->findHost() == this &&
                collider->host_ != this)
                collider->build();
        }
    });
}

}  // namespace engine
