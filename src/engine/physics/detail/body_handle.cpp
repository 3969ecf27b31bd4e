/*
 * Ties one Box2D body to a scene object and carries the pose both ways: pushIfMoved() sends
 * changes made in the scene to the body, and pullPose() writes simulated motion back. Both rely on
 * the synced pose, which tells a move by game code from one the simulation made. create() and
 * destroy() also register the handle with the world and remove it.
 */
#include "engine/physics/detail/body_handle.h"

#include "engine/physics/detail/box2d_convert.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

namespace engine::detail {

BodyHandle::~BodyHandle() {
    destroy();
}

SceneObject* BodyHandle::object() const {
    return owner_ ? owner_->object() : nullptr;
}

void BodyHandle::create(PhysicsWorld& world, Component& owner, b2BodyDef def) {
    // A handle owns at most one body, so an earlier one is released first.
    destroy();
    const Transform& t = owner.transform();
    def.position = toB2(t.position().xy());
    def.angle = t.rotation().zDegrees() * kDegToRad;
    world_ = &world;
    owner_ = &owner;
    body_ = world.state_->world.CreateBody(&def);
    world.addBody(*this);
    markSynced();
}

void BodyHandle::destroy() {
    if (!body_)
        return;
    // Neighbours are reached through the contact list, which is gone once the body is destroyed.
    wakeTouching(*body_);
    world_->removeBody(*this);
    world_->state_->world.DestroyBody(body_);
    forget();
}

void BodyHandle::applyForce() const {
    if (body_ && !(force_ == Vec2{}) && body_->IsEnabled())
        body_->ApplyForceToCenter(toB2(force_), false);
}

// The force is kept, so a body created later through the same handle receives it again.
void BodyHandle::forget() {
    body_ = nullptr;
    world_ = nullptr;
    owner_ = nullptr;
}

void BodyHandle::markSynced() {
    // Read back rather than taken from the values just written: turning an angle into a quaternion
    // and back may round it, and pushIfMoved() compares exactly.
    const Transform& t = owner_->transform();
    syncedPosition_ = t.position().xy();
    syncedDegrees_ = t.rotation().zDegrees();
}

bool BodyHandle::pushIfMoved() {
    SceneObject* o = object();
    if (!body_ || !o)
        return false;
    const Transform& t = o->transform();
    Vec2 position = t.position().xy();
    float degrees = t.rotation().zDegrees();
    if (position == syncedPosition_ && degrees == syncedDegrees_)
        return false;
    // Whatever rested on the old place must notice that it moved.
    wakeTouching(*body_);
    body_->SetTransform(toB2(position), degrees * kDegToRad);
    wakeTouching(*body_);
    syncedPosition_ = position;
    syncedDegrees_ = degrees;
    return true;
}

void BodyHandle::pullPose(bool evenAsleep) {
    SceneObject* o = object();
    if (!body_ || !o || body_->GetType() == b2_staticBody || !(body_->IsAwake() || evenAsleep) ||
        !body_->IsEnabled())
        return;
    Transform& t = o->transform();
    Vec2 p = fromB2(body_->GetPosition());
    t.setPosition({p.x, p.y, t.position().z});
    t.setRotation(Quat::fromZ(body_->GetAngle() * kRadToDeg));
    // Without this the next pushIfMoved() would take the simulated pose for a move by game code
    // and set the body's transform again.
    markSynced();
}

void BodyHandle::moveTo(Vec2 position, float degrees) {
    SceneObject* o = object();
    if (!body_ || !o)
        return;
    Transform& t = o->transform();
    t.setPosition({position.x, position.y, t.position().z});
    t.setRotation(Quat::fromZ(degrees));
    wakeTouching(*body_);
    body_->SetTransform(toB2(position), degrees * kDegToRad);
    wakeTouching(*body_);
    markSynced();
}

void BodyHandle::keepMass(b2Body& body) {
    if (body.GetType() != b2_dynamicBody || body.GetMass() > 0.0f)
        return;
    b2MassData data;
    data.mass = 1.0f;
    data.center = b2Vec2_zero;
    // With no rotational inertia the body falls and can be pushed, but torque does not turn it.
    data.I = 0.0f;
    body.SetMassData(&data);
}

void BodyHandle::wakeTouching(b2Body& body) {
    body.SetAwake(true);
    for (b2ContactEdge* edge = body.GetContactList(); edge; edge = edge->next)
        edge->other->SetAwake(true);
}

}  // namespace engine::detail
