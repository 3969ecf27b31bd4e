/*
 * Runs one Box2D world for the colliders and bodies registered with it, and answers which
 * colliders hold a point. A step brings the scene into Box2D, advances it, writes poses back and
 * then delivers the contact reports; simulate() does the advance alone and leaves a flag for the
 * next step. The lists hold plain pointers, so whatever joins has to be removed before it dies.
 * Worlds form a chain through previous_, with the newest as the current one.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/body_handle.h"
#include "engine/physics/detail/box2d_convert.h"
#include "engine/physics/detail/collider_link.h"
#include "engine/physics/detail/world_state.h"

namespace engine {
namespace {

using detail::BodyHandle;
using detail::fromB2;
using detail::toB2;

// Collects the colliders whose fixtures hold a point.
class PointQuery final : public b2QueryCallback {
  public:
    PointQuery(b2Vec2 point, std::vector<Collider*>* all) : point_(point), all_(all) {}

    // Box2D reports fixtures whose bounding boxes meet the query box, so TestPoint decides whether
    // the shape really holds the point. Returning true keeps the query going; false would end it
    // at the first fixture and could miss a newer collider.
    bool ReportFixture(b2Fixture* fixture) override {
        Collider* collider = detail::colliderOf(*fixture);
        if (!collider || !fixture->TestPoint(point_))
            return true;
        if (all_)
            all_->push_back(collider);
        // Serials grow as they are handed out, so the largest belongs to the newest collider,
        // whatever order Box2D reports in.
        if (!best_ || collider->serial() > best_->serial())
            best_ = collider;
        return true;
    }
    Collider* best() const { return best_; }

  private:
    b2Vec2 point_;
    std::vector<Collider*>* all_;
    Collider* best_ = nullptr;
};

b2AABB pointBox(Vec2 point) {
    constexpr float kReach = 1e-4f;
    b2AABB box;
    box.lowerBound = toB2(point - Vec2{kReach, kReach});
    box.upperBound = toB2(point + Vec2{kReach, kReach});
    return box;
}

// Keeps the order of the remaining items, and does nothing when the item is not in the list.
template <class T>
void removeFrom(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

}  // namespace

// previous_ must take the old current_ in the initializer list, before the body replaces it with
// this world.
PhysicsWorld::PhysicsWorld(Vec2 gravity)
    : state_(std::make_unique<detail::WorldState>(toB2(gravity))), previous_(current_) {
    bodies_.reserve(64);
    colliders_.reserve(64);
    current_ = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world: they forget their Box2D objects, which the b2World
    // frees with itself.
    for (Collider* collider : colliders_)
        collider->forgetWorld();
    colliders_.clear();
    for (BodyHandle* body : bodies_)
        body->forget();
    bodies_.clear();
    // Pairs share ownership of their colliders, so this may destroy some of them. By now they have
    // been told to forget the world.
    state_->contacts.clear();
    // A world that is no longer the newest leaves current_ alone when it goes.
    if (current_ == this)
        current_ = previous_;
}

Vec2 PhysicsWorld::gravity() const {
    return fromB2(state_->world.GetGravity());
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    state_->world.SetGravity(toB2(gravity));
}

void PhysicsWorld::addBody(BodyHandle& body) {
    bodies_.push_back(&body);
}

void PhysicsWorld::removeBody(BodyHandle& body) {
    removeFrom(bodies_, &body);
}

void PhysicsWorld::addCollider(Collider& collider) {
    colliders_.push_back(&collider);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    removeFrom(colliders_, &collider);
}

// Passes over colliders that already have a place in the world, whose geometry was refused, or
// that are inactive or disabled.
void PhysicsWorld::rehostColliders() {
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (!c->inWorld() && !c->geometryError_ && c->isActiveAndEnabled())
            c->build();
    }
}

// One sync may remove several colliders, so each index is checked against the size again before it
// is used.
void PhysicsWorld::syncTransforms() {
    // Backwards: a collider whose object is gone leaves the list while it is walked.
    for (std::size_t i = colliders_.size(); i-- > 0;)
        if (i < colliders_.size())
            colliders_[i]->syncForStep();
    for (BodyHandle* body : bodies_)
        body->pushIfMoved();
}

void PhysicsWorld::step(float dt) {
    if (stepping_) {
        Log::error("PhysicsWorld::step was called from inside a physics step; ignored");
        return;
    }
    // Stays set until the reports are delivered, so a contact handler that calls step() or
    // simulate() is refused too.
    stepping_ = true;
    syncTransforms();
    applyForces();
    state_->world.Step(dt, kVelocityIterations, kPositionIterations);
    // After simulate() the flag is true, so that bodies which moved and then fell asleep still get
    // their poses written.
    for (BodyHandle* body : bodies_)
        body->pullPose(simulatedSinceStep_);
    simulatedSinceStep_ = false;
    // Comes after the poses are written, so handlers find the objects where this step put them.
    state_->contacts.deliver();
    stepping_ = false;
}

// Contacts that change here are only counted by the tracker; the deliver() of the next step()
// reports the difference.
void PhysicsWorld::simulate(float dt) {
    if (stepping_) {
        Log::error("PhysicsWorld::simulate was called from inside a physics step; ignored");
        return;
    }
    applyForces();
    state_->world.Step(dt, kVelocityIterations, kPositionIterations);
    // Bodies may have moved and fallen asleep since their poses were last written.
    simulatedSinceStep_ = true;
}

void PhysicsWorld::applyForces() {
    // Box2D clears forces after every step.
    for (BodyHandle* body : bodies_)
        body->applyForce();
}

std::size_t PhysicsWorld::contactPairCount() const {
    return state_->contacts.pairCount();
}

Collider* PhysicsWorld::overlapPoint(Vec2 point) const {
    PointQuery query(toB2(point), nullptr);
    state_->world.QueryAABB(&query, pointBox(point));
    return query.best();
}

// The query gives colliders in no useful order, so they are sorted by falling serial, which puts
// the one overlapPoint() would return first.
void PhysicsWorld::overlapPointAll(Vec2 point, std::vector<Collider*>& out) const {
    out.clear();
    PointQuery query(toB2(point), &out);
    state_->world.QueryAABB(&query, pointBox(point));
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->serial() > b->serial(); });
}

std::vector<Collider*> PhysicsWorld::overlapPointAll(Vec2 point) const {
    std::vector<Collider*> out;
    overlapPointAll(point, out);
    return out;
}

}  // namespace engine
