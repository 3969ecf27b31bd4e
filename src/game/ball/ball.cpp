/*
 * Hosts the ball's state machine and gives other services access to the ball object in the scene.
 * Initialize reads the radius, sizes the overlap circle and registers three handlers with the
 * static BallHooks callbacks; from then on contacts reach the current state through those
 * handlers, while Tick drives it once per frame. Until the first ChangeState there is no state,
 * and frames and contacts are dropped.
 */
#include "game/ball/ball.h"

#include <utility>

#include "engine/core/log.h"
#include "game/ball/ball_hooks.h"
#include "game/ball/ball_state.h"
#include "game/ball/ball_state_factory.h"

namespace Vantry {

engine::Transform* Ball::SceneObjSettings::BallObj() const {
    engine::SceneObject* o = ballObj.get();
    return o ? &o->transform() : nullptr;
}

engine::Transform* Ball::SceneObjSettings::BallOverlap() const {
    engine::SceneObject* o = ballOverlap.get();
    return o ? &o->transform() : nullptr;
}

Ball::Ball(std::shared_ptr<SceneObjSettings> settings, std::shared_ptr<BallStateFactory> factory)
    : sceneSettings(std::move(settings)), stateFactory(std::move(factory)) {
    // The inline accessors in the header use sceneSettings without a check, so it must not stay
    // null.
    if (!sceneSettings)
        sceneSettings = std::make_shared<SceneObjSettings>();
}

Ball::~Ball() {
    // The callbacks are static and outlive the scene; a later ball must not find this one.
    Unsubscribe();
}

void Ball::Initialize() {
    if (engine::Transform* trans = TransBall()) {
        radius = trans->localScale().x;
    } else {
        engine::Log::error("Ball: the ball object (ballObj) is not set");
    }
    engine::CircleCollider* collider = sceneSettings->ColliderBall();
    engine::CircleCollider* overlap = sceneSettings->BallOverlapColl();
    if (collider && overlap) {
        // With a collider radius of 0.5 the overlap circle gets 0.5 * 1.4 = 0.7.
        overlap->setRadius(collider->radius() * kOverlapRadiusFactor);
    } else {
        engine::Log::error("Ball: colliderBall or ballOverlapColl is not set");
    }
    // A repeated Initialize refreshes the sizes above but must not register the handlers twice.
    if (!subscribed) {
        BallHooks::TriggerEnter2D.add(this, &Ball::OnTriggerEnter2D);
        BallHooks::CollisionEnter2D.add(this, &Ball::OnCollisionEnter2D);
        BallHooks::CollisionExit2D.add(this, &Ball::OnCollisionExit2D);
        subscribed = true;
    }
}

void Ball::Unsubscribe() {
    // Covers a Ball that is destroyed without ever having been initialized.
    if (!subscribed)
        return;
    BallHooks::TriggerEnter2D.remove(this, &Ball::OnTriggerEnter2D);
    BallHooks::CollisionEnter2D.remove(this, &Ball::OnCollisionEnter2D);
    BallHooks::CollisionExit2D.remove(this, &Ball::OnCollisionExit2D);
    subscribed = false;
}

void Ball::Tick() {
    // A local owner: the state may replace itself while it runs.
    if (std::shared_ptr<BallState> current = state)
        current->Update();
}

void Ball::ChangeState(BallStates newState, engine::ExtraArgs constructorArgs) {
    if (!stateFactory) {
        engine::Log::error("Ball: no state factory");
        return;
    }
    // Made first, so that a bad value leaves the running state untouched.
    std::shared_ptr<BallState> made = stateFactory->Create(newState, std::move(constructorArgs));
    // Kept alive here: the old state may be the caller (a routine of the lost-ball state).
    std::shared_ptr<BallState> old = state;
    // The old state is still the current one while its Stop runs. The new one is stored before its
    // Start, so code called from Start already finds it through State().
    if (old)
        old->Stop();
    state = std::move(made);
    // Start may itself call ChangeState and replace the member; this copy keeps the started object
    // alive until the call returns.
    std::shared_ptr<BallState> started = state;
    started->Start();
}

void Ball::SetActive(bool isActive) {
    if (engine::Transform* trans = TransBall())
        trans->object().setActive(isActive);
}

void Ball::ClearTrail() {
    if (TrailMaker* trail = Trails())
        trail->Clear();
}

engine::Vec3 Ball::Position() const {
    engine::Transform* trans = TransBall();
    return trans ? trans->position() : engine::Vec3{};
}

void Ball::SetPosition(engine::Vec3 position) {
    if (engine::Transform* trans = TransBall())
        trans->setPosition(position);
}

engine::Quat Ball::Rotation() const {
    engine::Transform* trans = TransBall();
    return trans ? trans->rotation() : engine::Quat::identity();
}

void Ball::SetRotation(engine::Quat rotation) {
    if (engine::Transform* trans = TransBall())
        trans->setRotation(rotation);
}

void Ball::OnTriggerEnter2D(engine::Collider* other) {
    if (other == nullptr || !state)
        return;
    // The ball's own overlap circle is part of the ball, not something it flew into.
    if (other == sceneSettings->BallOverlapColl())
        return;
    // Held for the length of the call: a trigger can complete the hole, and a listener of that
    // event replaces the state while TriggerEntered is still running.
    std::shared_ptr<BallState> current = state;
    current->TriggerEntered(*other);
}

void Ball::OnCollisionEnter2D(const engine::Collision& contact) {
    if (std::shared_ptr<BallState> current = state)
        current->CollisionEntered(contact);
}

void Ball::OnCollisionExit2D(const engine::Collision& contact) {
    if (std::shared_ptr<BallState> current = state)
        current->CollisionExited(contact);
}

}  // namespace Vantry
