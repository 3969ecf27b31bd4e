#pragma once

// Private to the physics module.
#include <box2d/box2d.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/math/vec2.h"

namespace engine {
class Collider;
class SceneObject;
struct Collision;
}  // namespace engine

namespace engine::detail {

// Listens to Box2D's contacts and turns them into reports per pair of colliders. Box2D forbids
// changing the world inside its callbacks, so the callbacks only count; deliver() tells the
// handlers afterwards.
//
// A pair is touching while any of its Box2D contacts touches (one per edge of a chain), so
// rolling from edge to edge reports nothing. A pair holds both colliders, so a collider whose
// object goes away still exists when the other side hears that it left.
class ContactTracker final : public b2ContactListener {
  public:
    ContactTracker();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // Reports the pairs that started or stopped touching since the last call: enter and exit,
    // collision or trigger, to both sides. Pairs that ended during the reports (a handler
    // switched something off) are reported in the same call.
    void deliver();
    // Forgets every pair without reporting.
    void clear();

    std::size_t pairCount() const { return pairs_.size(); }

  private:
    struct Pair {
        std::shared_ptr<Collider> a;
        std::shared_ptr<Collider> b;
        // The objects of their Rigidbodies when those sit on other objects; they hear too.
        std::weak_ptr<SceneObject> bodyObjectA;
        std::weak_ptr<SceneObject> bodyObjectB;
        int touching = 0;       // Box2D contacts of the pair that touch now
        bool sensor = false;    // whether the touching contacts are trigger contacts
        bool reported = false;  // touching, as the handlers last heard
        bool reportedSensor = false;
        // Seen from a: the point, the normal toward a, and a's velocity minus b's.
        Vec2 point{};
        Vec2 normal{};
        Vec2 relativeVelocity{};
    };

    // The pair of the contact's colliders; nullptr when a side is not a live collider.
    // `flipped` tells whether the contact's fixture A is the pair's b.
    Pair* pairFor(b2Contact& contact, bool create, bool& flipped);
    static void readGeometry(b2Contact& contact, bool flipped, Pair& pair);
    // Reports to the handlers of one side.
    static void tell(Collider& self, const std::weak_ptr<SceneObject>& bodyObject, Collider& other,
                     bool enter, bool sensor, const Collision* collision);
    void report(std::size_t index, bool enter, bool sensor);
    static void tellObject(SceneObject& object, Collider& other, bool enter, bool sensor,
                           const Collision* collision);

    std::vector<Pair> pairs_;
};

}  // namespace engine::detail
