/*
 * Forwards each contact report into the matching static callback; all instances share these, and
 * the arguments don't tell a handler which instance called.
 */
#include "game/ball/ball_hooks.h"

namespace Vantry {

void BallHooks::Reset() {
    TriggerEnter2D.reset();
    CollisionEnter2D.reset();
    CollisionExit2D.reset();
}

void BallHooks::onTriggerEnter(engine::Collider& other) {
    TriggerEnter2D.invoke(&other);
}

void BallHooks::onCollisionEnter(const engine::Collision& contact) {
    CollisionEnter2D.invoke(contact);
}

void BallHooks::onCollisionExit(const engine::Collision& contact) {
    CollisionExit2D.invoke(contact);
}

}  // namespace Vantry
