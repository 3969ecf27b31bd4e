/*
 * Turns Box2D's begin and end callbacks into one enter and one exit per pair of colliders. During
 * a step, or when a fixture is destroyed, the callbacks only update the pair's contact count and
 * geometry; no handler runs there. deliver() later compares each pair's state with what was last
 * reported and calls the handlers on both sides. The pairs hold their colliders by shared pointer,
 * so an exit can still be reported for a collider that has left the scene.
 */
#include "engine/physics/detail/contact_tracker.h"

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/detail/box2d_convert.h"
#include "engine/physics/detail/collider_link.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

namespace engine::detail {
namespace {

// Rounds of reports in one deliver(): handlers that switch things off end more pairs, which
// are reported in the next round; the bound stops handlers that keep flipping each other.
constexpr int kMaxRounds = 4;

// Gives nullptr when no shared pointer owns the collider any more; pairFor() then makes no pair.
std::shared_ptr<Collider> sharedOf(Collider* collider) {
    return std::static_pointer_cast<Collider>(collider->weak_from_this().lock());
}

// The object of the collider's Rigidbody when that is another object.
std::weak_ptr<SceneObject> bodyObjectOf(const Collider& collider) {
    Rigidbody* body = collider.attachedRigidbody();
    SceneObject* object = body ? body->object() : nullptr;
    // Empty when the body is on the collider's own object, so that handlers there are not told
    // twice.
    if (!object || object == collider.object())
        return {};
    return object->weak_from_this();
}

bool hasNews(const auto& pair) {
    // Only the state at delivery counts: a contact that began and ended since the last report
    // leaves touching at 0 and reported false, so nobody hears of it. A change between solid and
    // sensor is news only while the pair touches.
    bool touching = pair.touching > 0;
    return touching != pair.reported || (touching && pair.sensor != pair.reportedSensor);
}

}  // namespace

ContactTracker::ContactTracker() {
    pairs_.reserve(64);
}

ContactTracker::Pair* ContactTracker::pairFor(b2Contact& contact, bool create, bool& flipped) {
    Collider* a = colliderOf(*contact.GetFixtureA());
    Collider* b = colliderOf(*contact.GetFixtureB());
    if (!a || !b)
        return nullptr;
    // Box2D may name the same two colliders in either order, so both are matched. flipped tells
    // the caller that fixture A belongs to the pair's b, and that directions must be turned round.
    for (Pair& pair : pairs_) {
        if (pair.a.get() == a && pair.b.get() == b) {
            flipped = false;
            return &pair;
        }
        if (pair.a.get() == b && pair.b.get() == a) {
            flipped = true;
            return &pair;
        }
    }
    if (!create)
        return nullptr;
    std::shared_ptr<Collider> sharedA = sharedOf(a);
    std::shared_ptr<Collider> sharedB = sharedOf(b);
    if (!sharedA || !sharedB)
        return nullptr;
    Pair& pair = pairs_.emplace_back();
    pair.a = std::move(sharedA);
    pair.b = std::move(sharedB);
    // Remembered now because releaseFixture() clears the host before the contact ends, so at exit
    // the collider could no longer name its Rigidbody.
    pair.bodyObjectA = bodyObjectOf(*a);
    pair.bodyObjectB = bodyObjectOf(*b);
    flipped = false;
    return &pair;
}

void ContactTracker::readGeometry(b2Contact& contact, bool flipped, Pair& pair) {
    b2WorldManifold world;
    contact.GetWorldManifold(&world);
    const int points = contact.GetManifold()->pointCount;
    // Sensor contacts and contacts that have already separated have no points; the pair then keeps
    // its last point and normal.
    if (points > 0) {
        b2Vec2 point = points == 1 ? world.points[0] : 0.5f * (world.points[0] + world.points[1]);
        pair.point = fromB2(point);
        // Box2D's normal points from fixture A to fixture B.
        Vec2 normal = fromB2(world.normal);
        // The stored normal runs from the pair's b toward its a. For a ball a resting on ground b,
        // Box2D gives (0, -1) and (0, 1) is stored; if Box2D has the ground as fixture A, it gives
        // (0, 1), which is kept.
        pair.normal = flipped ? normal : -normal;
    }
    b2Vec2 at = toB2(pair.point);
    b2Vec2 velocityA = contact.GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(at);
    b2Vec2 velocityB = contact.GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(at);
    Vec2 relative = fromB2(velocityA - velocityB);
    pair.relativeVelocity = flipped ? -relative : relative;
}

void ContactTracker::BeginContact(b2Contact* contact) {
    bool flipped = false;
    Pair* pair = pairFor(*contact, true, flipped);
    if (!pair)
        return;
    // Counts contacts, not pairs: a ball across two edges of a chain makes it 2, and leaving one
    // edge brings it to 1, which is no exit.
    ++pair->touching;
    pair->sensor = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    readGeometry(*contact, flipped, *pair);
}

void ContactTracker::EndContact(b2Contact* contact) {
    bool flipped = false;
    Pair* pair = pairFor(*contact, false, flipped);
    if (!pair)
        return;
    if (pair->touching > 0)
        --pair->touching;
    // Only the last contact to end describes the exit; earlier ones leave the pair touching.
    if (pair->touching == 0)
        readGeometry(*contact, flipped, *pair);
}

void ContactTracker::clear() {
    pairs_.clear();
}

void ContactTracker::report(std::size_t index, bool enter, bool sensor) {
    // Handlers may end contacts (never start them: that only happens inside a step), which
    // changes counts in place, so the pair is read again after every call out.
    std::shared_ptr<Collider> a = pairs_[index].a;
    // These copies keep both colliders alive while the handlers run, even if one of them destroys
    // an object.
    std::shared_ptr<Collider> b = pairs_[index].b;
    std::weak_ptr<SceneObject> bodyObjectA = pairs_[index].bodyObjectA;
    std::weak_ptr<SceneObject> bodyObjectB = pairs_[index].bodyObjectB;
    if (sensor) {
        tell(*a, bodyObjectA, *b, enter, true, nullptr);
        tell(*b, bodyObjectB, *a, enter, true, nullptr);
        return;
    }
    const Pair& pair = pairs_[index];
    Collision forA;
    forA.collider = b;
    if (SceneObject* o = b->object())
        forA.object = o->shared_from_this();
    forA.point = pair.point;
    forA.normal = pair.normal;
    forA.relativeVelocity = pair.relativeVelocity;
    Collision forB;
    forB.collider = a;
    if (SceneObject* o = a->object())
        forB.object = o->shared_from_this();
    forB.point = pair.point;
    // The second side sees the mirror image: if a moves at (2, 0) relative to b, then b is told
    // (-2, 0). Both views are filled in before the first handler runs, so its actions cannot alter
    // what the second side hears.
    forB.normal = -pair.normal;
    forB.relativeVelocity = -pair.relativeVelocity;
    tell(*a, bodyObjectA, *b, enter, false, &forA);
    tell(*b, bodyObjectB, *a, enter, false, &forB);
}

void ContactTracker::deliver() {
    for (int round = 0; round < kMaxRounds; ++round) {
        bool told = false;
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            if (!hasNews(pairs_[i]))
                continue;
            told = true;
            // The exit goes out first and with the kind last reported. A solid pair that became a
            // sensor thus gets onCollisionExit and then onTriggerEnter.
            if (pairs_[i].reported) {
                // The flag changes before the handlers run, so anything they cause is measured
                // against the new state and shows up as fresh news.
                pairs_[i].reported = false;
                report(i, false, pairs_[i].reportedSensor);
            }
            // Read again, since an exit handler may have ended the contact in the meantime.
            if (pairs_[i].touching > 0 && !pairs_[i].reported) {
                pairs_[i].reported = true;
                pairs_[i].reportedSensor = pairs_[i].sensor;
                report(i, true, pairs_[i].sensor);
            }
        }
        if (!told)
            break;
    }
    // Removal waits until the rounds are over because report() works by index. A pair that ended
    // but still awaits its exit when the rounds run out stays for the next deliver().
    std::erase_if(pairs_, [](const Pair& pair) { return pair.touching == 0 && !pair.reported; });
}

void ContactTracker::tell(Collider& self, const std::weak_ptr<SceneObject>& bodyObject,
                          Collider& other, bool enter, bool sensor, const Collision* collision) {
    SceneObject* own = self.object();
    if (!own)
        return;
    // Held so that a handler destroying either object cannot pull them away mid-report.
    std::shared_ptr<SceneObject> keepOwn = own->shared_from_this();
    std::shared_ptr<SceneObject> keepBody = bodyObject.lock();
    tellObject(*own, other, enter, sensor, collision);
    if (keepBody && keepBody != keepOwn)
        tellObject(*keepBody, other, enter, sensor, collision);
}

void ContactTracker::tellObject(SceneObject& object, Collider& other, bool enter, bool sensor,
                                const Collision* collision) {
    // Walked by index with the size read each time, because a handler may add or remove components
    // and would invalidate iterators.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        // The copy keeps the component alive if its own handler removes it.
        std::shared_ptr<Component> component = object.components()[i];
        // Tested just before each call, so a component switched off by an earlier handler hears
        // nothing.
        if (!component->isActiveAndEnabled())
            continue;
        auto* handler = dynamic_cast<ContactHandler*>(component.get());
        if (!handler)
            continue;
        if (sensor) {
            if (enter)
                handler->onTriggerEnter(other);
            else
                handler->onTriggerExit(other);
        } else if (enter) {
            // collision is null only for sensor reports, which were handled above.
            handler->onCollisionEnter(*collision);
        } else {
            handler->onCollisionExit(*collision);
        }
    }
}

}  // namespace engine::detail
