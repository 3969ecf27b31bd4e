#pragma once

#include "engine/core/multicast.h"
#include "engine/physics/contact.h"
#include "engine/scene/component.h"

namespace Vantry {

// Sits on the ball object and relays the physics contacts the engine reports for it through
// three static callbacks, so the Ball service (not a scene object) can hear them.
class BallHooks final : public engine::ComponentOf<BallHooks>, public engine::ContactHandler {
  public:
    static constexpr const char* kTypeName = "BallHooks";

    // The other collider of a trigger contact.
    using BallHooksCollider = engine::Multicast<engine::Collider*>;
    // The contact record of a collision.
    using BallHooksCollision = engine::Multicast<const engine::Collision&>;

    static inline BallHooksCollider TriggerEnter2D;
    static inline BallHooksCollision CollisionEnter2D;
    static inline BallHooksCollision CollisionExit2D;

    // The three callbacks back to their single do-nothing handler (tests).
    static void Reset();

    const char* typeName() const override { return kTypeName; }

    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& contact) override;
    void onCollisionExit(const engine::Collision& contact) override;
};

}  // namespace Vantry
