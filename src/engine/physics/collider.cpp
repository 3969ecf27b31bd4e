/*
 * Keeps a collider's Box2D fixture in step with its scene object. Enabling registers it with the
 * current world, and build() makes the fixture on the nearest Rigidbody's body or on a static body
 * of its own; disabling undoes both. Shape changes go through geometryChanged() to build(), while
 * density and material changes are applied to the live fixture. build() records the placement and
 * material version it used, and syncForStep() compares the scene with these records to choose
 * between a rebuild, a material update and nothing.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/detail/body_frame.h"
#include "engine/physics/detail/box2d_convert.h"
#include "engine/physics/detail/collider_link.h"
#include "engine/physics/detail/fixture_builder.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

using detail::BodyHandle;
using detail::fromB2;
using detail::toB2;

// A child collider's place relative to its body is recomputed from transforms every step,
// which is exact only up to float rounding; smaller differences than these are no change.
constexpr float kPlacementTolerance = 1e-5f;
// In degrees: at 10 m from the body, 0.001 degrees shifts a point by about 0.17 mm.
constexpr float kAngleTolerance = 1e-3f;

std::string objectName(const Component& c) {
    return c.object() ? "'" + c.object()->name() + "'" : std::string("a detached object");
}

}  // namespace

Collider::Collider() : link_(std::make_unique<detail::ColliderLink>()) {}

Collider::Collider(const Collider& other)
    : Component(other),
      offset_(other.offset_),
      isTrigger_(other.isTrigger_),
      density_(other.density_),
      material_(other.material_),
      materialName_(other.materialName_),
      link_(std::make_unique<detail::ColliderLink>()) {}

Collider::~Collider() {
    // Past this point nothing may be told about this collider.
    if (b2Fixture* fixture = link_->fixture)
        fixture->GetUserData().pointer = 0;
    // Destroying the fixture ends its contacts; with the pointer zeroed, colliderOf() gives
    // nullptr and the contact tracker passes over them.
    leaveWorld();
}

bool Collider::inWorld() const {
    return link_->fixture != nullptr;
}

void Collider::setOffset(Vec2 offset) {
    offset_ = offset;
    geometryChanged();
}

void Collider::setTrigger(bool on) {
    // Setting the same value must not rebuild, since that would end and restart touching contacts.
    if (isTrigger_ == on)
        return;
    isTrigger_ = on;
    // Rebuilt rather than switched in place, so touching pairs end and start again as the
    // other kind of contact.
    geometryChanged();
}

void Collider::setDensity(float density) {
    // Negated so that NaN is refused too; the previous density stays in force.
    if (!(density >= 0.0f) || !std::isfinite(density)) {
        reportGeometry("density should be a number of 0 or more");
        return;
    }
    density_ = density;
    if (b2Fixture* fixture = link_->fixture) {
        fixture->SetDensity(density);
        // SetDensity() alone leaves the body's mass as it was. The mass is summed again over all
        // fixtures, and keepMass() steps in when the sum is 0.
        fixture->GetBody()->ResetMassData();
        BodyHandle::keepMass(*fixture->GetBody());
    }
}

void Collider::setMaterial(std::shared_ptr<PhysicsMaterial> material) {
    material_ = std::move(material);
    // Assigned in place: swapping materials during play reuses the name's buffer.
    if (material_)
        materialName_.assign(material_->name());
    else
        materialName_.clear();
    // Without a fixture there is nothing to update: build() reads friction and bounciness afresh.
    if (link_->fixture)
        applyMaterial();
}

float Collider::friction() const {
    return material_ ? material_->friction() : PhysicsMaterial::kDefaultFriction;
}

float Collider::bounciness() const {
    return material_ ? material_->bounciness() : PhysicsMaterial::kDefaultBounciness;
}

Rect Collider::bounds() const {
    const b2Fixture* fixture = link_->fixture;
    if (!fixture) {
        Vec2 at = object() ? transform().position().xy() : Vec2{};
        return {at.x, at.y, 0.0f, 0.0f};
    }
    const b2Shape& shape = *fixture->GetShape();
    const b2Transform& pose = fixture->GetBody()->GetTransform();
    b2AABB box;
    shape.ComputeAABB(&box, pose, 0);
    // Shapes such as chains have one child per edge, so the box is the union over all children.
    for (int32 child = 1; child < shape.GetChildCount(); ++child) {
        b2AABB more;
        shape.ComputeAABB(&more, pose, child);
        box.Combine(more);
    }
    // Polygons and edges carry a contact skin that is not part of the outline.
    float skin = shape.GetType() == b2Shape::e_circle ? 0.0f : shape.m_radius;
    // A circle's m_radius is its real outline rather than a skin, so nothing is taken off for it.
    return Rect::fromMinMax(fromB2(box.lowerBound) + Vec2{skin, skin},
                            fromB2(box.upperBound) - Vec2{skin, skin});
}

bool Collider::worldPointInside(Vec2 point) const {
    return link_->fixture && link_->fixture->TestPoint(toB2(point));
}

void Collider::visitFields(FieldVisitor& v) {
    v.field("offset", offset_);
    v.field("isTrigger", isTrigger_);
    v.field("density", density_);
    v.field("material", materialName_);
}

void Collider::awake() {
    // A material already set wins over the name; the resolver is asked only when there is a name
    // alone, as after visitFields() has filled it in.
    if (material_ || materialName_.empty())
        return;
    if (!PhysicsMaterial::resolver) {
        Log::error(std::string(typeName()) + " on " + objectName(*this) +
                   ": no physics material resolver is set, cannot find material '" + materialName_ +
                   "'");
        return;
    }
    material_ = PhysicsMaterial::resolver(materialName_);
    if (!material_)
        Log::error(std::string(typeName()) + " on " + objectName(*this) +
                   ": unknown physics material '" + materialName_ + "'");
}

void Collider::onEnable() {
    enterWorld();
}

void Collider::onDisable() {
    leaveWorld();
}

void Collider::geometryChanged() {
    // Cleared even when no rebuild happens now, so that syncForStep() gives the new geometry a
    // fresh try.
    geometryError_ = false;
    if (world_ && isActiveAndEnabled())
        build();
}

void Collider::reportGeometry(std::string_view problem) const {
    Log::error(std::string(typeName()) + " on " + objectName(*this) + ": " + std::string(problem));
}

void Collider::enterWorld() {
    if (world_)
        return;
    PhysicsWorld* world = PhysicsWorld::current();
    if (!world) {
        Log::error(std::string(typeName()) + " on " + objectName(*this) +
                   " was enabled with no PhysicsWorld; it takes no part in physics");
        return;
    }
    // Set before build(), which does nothing without a world, and findHost(), which accepts only
    // bodies of this world.
    world_ = world;
    world->addCollider(*this);
    serial_ = world->nextSerial();
    geometryError_ = false;
    build();
}

void Collider::leaveWorld() {
    if (!world_)
        return;
    // The fixture goes first, while its body still exists: destroying the static body would free
    // the fixture too and leave link_->fixture dangling.
    releaseFixture();
    link_->ownBody.destroy();
    world_->removeCollider(*this);
    world_ = nullptr;
}

void Collider::forgetWorld() {
    // Pointers are only dropped here, with no call into Box2D, because the world frees the bodies
    // and their fixtures.
    link_->fixture = nullptr;
    host_ = nullptr;
    link_->ownBody.forget();
    world_ = nullptr;
}

Rigidbody* Collider::findHost() const {
    // The search starts at the collider's own object, so a Rigidbody there wins over one on a
    // parent. A Rigidbody with no body in this world is passed over and the search goes on upward.
    for (SceneObject* o = object(); o != nullptr; o = o->parent()) {
        Rigidbody* body = o->getComponent<Rigidbody>();
        if (body && *body->body_ && body->body_->world() == world_)
            return body;
    }
    return nullptr;
}

void Collider::releaseFixture() {
    b2Fixture* fixture = link_->fixture;
    if (!fixture)
        return;
    b2Body* body = fixture->GetBody();
    // Must come before DestroyFixture(): the neighbours are found through the contacts, which
    // vanish with the fixture.
    BodyHandle::wakeTouching(*body);
    // Cleared first because DestroyFixture() calls the contact listener straight away, and the
    // collider should no longer show a fixture or host by then.
    link_->fixture = nullptr;
    host_ = nullptr;
    // Touching contacts end here; the next delivery reports them.
    body->DestroyFixture(fixture);
    BodyHandle::keepMass(*body);
}

void Collider::build() {
    // Every build starts from nothing, so the collider never holds two fixtures, and a failed
    // build leaves it with none.
    releaseFixture();
    if (!world_ || !object())
        return;
    Rigidbody* host = findHost();
    b2Body* body = nullptr;
    BodyHandle& ownBody = link_->ownBody;
    if (host) {
        ownBody.destroy();
        // The shape is placed using the transforms, so the body has to stand at its object's
        // current pose before the two are matched.
        host->body_->pushIfMoved();
        body = host->body_->body();
    } else {
        if (ownBody)
            ownBody.pushIfMoved();
        else
            ownBody.create(*world_, *this, b2BodyDef{});
        body = ownBody.body();
    }
    SceneObject& bodyObject = host ? *host->object() : *object();
    // Recorded before the shape is tried, so that after a failure syncForStep() can tell whether
    // the scale has changed since.
    built_ = placementIn(bodyObject);
    detail::BodyFrame frame(transform(), bodyObject.transform());

    b2FixtureDef def;
    def.density = density_;
    def.isSensor = isTrigger_;
    def.friction = friction();
    def.restitution = bounciness();
    def.restitutionThreshold = PhysicsWorld::kRestitutionThreshold;
    detail::linkFixture(def, *this);
    detail::FixtureBuilder builder(*body, def, frame);
    createFixture(builder);
    link_->fixture = builder.fixture();
    geometryError_ = link_->fixture == nullptr;
    if (!link_->fixture) {
        // A static body without a shape serves nothing; the next build creates it again. For a
        // hosted collider it is already gone and this does nothing.
        ownBody.destroy();
        return;
    }
    host_ = host;
    BodyHandle::keepMass(*body);
    appliedMaterial_ = material_.get();
    appliedVersion_ = material_ ? material_->version() : 0;
    // The new fixture has no contacts until the next step, so this wakes the body itself and
    // whatever its other fixtures touch.
    BodyHandle::wakeTouching(*body);
}

Collider::Placement Collider::placementIn(const SceneObject& bodyObject) const {
    Placement p;
    p.scale = transform().lossyScale();
    // On the body's own object the position and angle stay 0, so only a scale change can call for
    // a rebuild; movement is left to pushIfMoved().
    if (&bodyObject == object())
        return p;
    const Transform& body = bodyObject.transform();
    Vec2 d = transform().position().xy() - body.position().xy();
    float radians = body.rotation().zDegrees() * kDegToRad;
    float c = std::cos(radians);
    float s = std::sin(radians);
    // Turns the world offset back by the body's angle. With the body at (1, 0) turned 90 degrees
    // and the collider at (1, 2), d is (0, 2), c is 0 and s is 1, which gives (2, 0).
    p.position = {c * d.x + s * d.y, -s * d.x + c * d.y};
    p.degrees = wrapDegrees(transform().rotation().zDegrees() - body.rotation().zDegrees());
    return p;
}

bool Collider::placementChanged() const {
    SceneObject* bodyObject = host_ ? host_->object() : object();
    // With the body's object gone the old placement means nothing, so this counts as a change and
    // build() looks for another host.
    if (!bodyObject)
        return true;
    Placement now = placementIn(*bodyObject);
    // Scale is compared exactly, as it is read straight from the transform; position and angle are
    // computed, so they get a tolerance.
    return !(now.scale == built_.scale) ||
           !Vec2::approximately(now.position, built_.position, kPlacementTolerance) ||
           std::fabs(wrapDegrees(now.degrees - built_.degrees)) > kAngleTolerance;
}

void Collider::applyMaterial() {
    b2Fixture* fixture = link_->fixture;
    fixture->SetFriction(friction());
    fixture->SetRestitution(bounciness());
    // Box2D mixes the values once per contact; touching contacts keep the old mix otherwise.
    b2Body* body = fixture->GetBody();
    // The list covers every fixture on the body, so contacts of sibling colliders are filtered
    // out.
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture) {
            contact->ResetFriction();
            contact->ResetRestitution();
        }
    }
    BodyHandle::wakeTouching(*body);
    appliedMaterial_ = material_.get();
    appliedVersion_ = material_ ? material_->version() : 0;
}

void Collider::syncForStep() {
    if (!object()) {
        // The object went without switching the collider off first.
        leaveWorld();
        return;
    }
    if (!link_->fixture) {
        // Unusable geometry is tried again only once the scale changes, so the error line
        // is not repeated every step.
        if (isActiveAndEnabled() &&
            (!geometryError_ || !(transform().lossyScale() == built_.scale)))
            build();
        return;
    }
    // A rebuild also takes in the current material, so the check below is not needed after it.
    if (placementChanged()) {
        build();
        return;
    }
    // The pointer reveals a swapped material, the version a material whose values were edited in
    // place.
    if (material_.get() != appliedMaterial_ ||
        (material_ && material_->version() != appliedVersion_))
        applyMaterial();
}

}  // namespace engine
