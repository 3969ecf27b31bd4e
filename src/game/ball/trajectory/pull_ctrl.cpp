/*
 * Turns a press, drag and release of the pointer into a throw velocity. Each update first asks
 * whether a grab is allowed; when idle it keeps the anchor on the target and looks for a press,
 * and during a pull it moves the handle and redraws the band and the predicted line. The release
 * derives the velocity from the vector between handle and anchor and hands it to OnThrowBall. The
 * trajectory helper reads this object's fields and calls CalcVelocity too, so prediction and throw
 * share one formula. Both callbacks are static and therefore shared by all instances.
 */
#include "game/ball/trajectory/pull_ctrl.h"

#include <limits>
#include <span>
#include <utility>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_events.h"
#include "game/ball/trajectory/trajectory_ctrl.h"

namespace Dellen::BallTrajectory {

namespace {

// Below this speed (m/s) a body out of the simulation counts as still.
constexpr float kRestSpeed = 1e-3f;

// Accepts null and skips objects already in the wanted state, so per-frame callers cause no
// repeated switching.
void setActive(engine::SceneObject* object, bool on) {
    if (object && object->activeSelf() != on)
        object->setActive(on);
}

}  // namespace

void PullCtrl::Reset() {
    OnThrowBall.reset();
    OnCanPullBall.reset();
}

// The helper only stores the address here, so it can be built before the members declared after
// trajCtrl are initialised.
PullCtrl::PullCtrl() : trajCtrl(std::make_unique<TrajectoryCtrl>(*this)) {}

// The helper points back at its owner, so a copy needs one built on itself rather than the
// source's. The grab predicate is copied as well, while pull state, velocity and the camera report
// flag take their defaults. A new authored field has to be added to this list and to visitFields.
PullCtrl::PullCtrl(const PullCtrl& other)
    : engine::ComponentOf<PullCtrl>(other),
      throwObjColl(other.throwObjColl),
      dotHelper(other.dotHelper),
      pullingStartPoint(other.pullingStartPoint),
      trajectoryLineRen(other.trajectoryLineRen),
      pullBandRen(other.pullBandRen),
      rgThrowTarget(other.rgThrowTarget),
      followTarget(other.followTarget),
      throwSpeed(other.throwSpeed),
      maxDistance(other.maxDistance),
      coofDotHelper(other.coofDotHelper),
      minDistance(other.minDistance),
      qtyOfsegments(other.qtyOfsegments),
      stepMatOffset(other.stepMatOffset),
      dotPosZ(other.dotPosZ),
      useTrajecLim(other.useTrajecLim),
      maxLineDist(other.maxLineDist),
      flightDrag(other.flightDrag),
      trajCtrl(std::make_unique<TrajectoryCtrl>(*this)),
      grabAllowed(other.grabAllowed) {}

// Defined here because unique_ptr needs the complete TrajectoryCtrl type to delete it, and the
// header only declares it.
PullCtrl::~PullCtrl() = default;

void PullCtrl::visitFields(engine::FieldVisitor& v) {
    v.field("throwObjColl", throwObjColl);
    v.field("dotHelper", dotHelper);
    v.field("pullingStartPoint", pullingStartPoint);
    v.field("trajectoryLineRen", trajectoryLineRen);
    v.field("pullBandRen", pullBandRen);
    v.field("rgThrowTarget", rgThrowTarget);
    v.field("followTarget", followTarget);
    v.field("throwSpeed", throwSpeed);
    v.field("maxDistance", maxDistance);
    v.field("coofDotHelper", coofDotHelper);
    v.field("minDistance", minDistance);
    v.field("qtyOfsegments", qtyOfsegments);
    v.field("stepMatOffset", stepMatOffset);
    v.field("dotPosZ", dotPosZ);
    v.field("useTrajecLim", useTrajecLim);
    v.field("maxLineDist", maxLineDist);
    v.field("flightDrag", flightDrag);
}

void PullCtrl::awake() {
    trajCtrl->Resize(qtyOfsegments);
    if (maxDistance <= 0.0f) {
        engine::Log::error("PullCtrl: maxDistance should be above 0");
        // A limit of 0 would pin the handle to the anchor, and a negative one would push it to the
        // side opposite the pointer.
        maxDistance = 1.5f;
    }
    // Everything of a pull is hidden until one begins; the grab area joins the world only
    // while a grab can start.
    HidePullParts();
    SetGrabAreaLive(false);
}

void PullCtrl::start() {
    pullState = PullState::Idle;
}

void PullCtrl::update(float) {
    SwitchStates();
}

void PullCtrl::onDisable() {
    Cancel();
}

void PullCtrl::SwitchStates() {
    // Asked before the state is handled, so a pull that loses permission in the same frame as the
    // release is cancelled and not thrown.
    const bool allowed = IsGrabAllowed();
    switch (pullState) {
        case PullState::Idle:
            UpdateIdle(allowed);
            break;
        case PullState::UserPulling:
            if (allowed)
                UpdatePulling();
            else
                Cancel();
            break;
        case PullState::ObjFlying:
            break;
    }
}

void PullCtrl::UpdateIdle(bool allowed) {
    if (allowed)
        FollowTarget();
    // Has to come before TryGrab, which refuses a grab area that is not in the world. FollowTarget
    // has already run, so the press is tested with the anchor at its current place.
    SetGrabAreaLive(allowed);
    if (allowed && engine::Input::pointerDown() && TryGrab()) {
        // Listeners run while State() still reports Idle.
        OnCanPullBall.invoke();
        pullState = PullState::UserPulling;
    }
}

bool PullCtrl::TryGrab() {
    // A press on a button of the interface is the button's (pictures and texts over the ball,
    // such as the tutorial's, do not take it).
    if (engine::UiEvents* ui = engine::UiEvents::current(); ui && ui->pressedButton())
        return false;
    engine::Collider* grab = throwObjColl.get();
    if (grab == nullptr || !grab->inWorld())
        return false;
    engine::Vec2 point;
    if (!PointerWorld(point))
        return false;
    // The grab area may have moved with the ball since the last step.
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::current())
        world->syncTransforms();
    if (!grab->worldPointInside(point))
        return false;
    // The pull starts from the anchor: a release without a drag is no throw.
    if (engine::SceneObject* handle = dotHelper.get()) {
        // The release branch of UpdatePulling does not move the handle. Without this step, letting
        // go on the next frame would measure the distance to wherever the previous pull left it.
        const engine::Vec3 anchor = PosPullingStart();
        const float z = handle->transform().position().z;
        handle->transform().setPosition({anchor.x, anchor.y, z});
    }
    SetGrabAreaLive(false);
    return true;
}

void PullCtrl::UpdatePulling() {
    setActive(dotHelper.get(), true);
    if (engine::Input::pointerHeld()) {
        engine::Vec2 p;
        if (PointerWorld(p)) {
            const engine::Vec3 anchor = PosPullingStart();
            engine::Vec2 q = p;
            // With maxDistance 1.5 and the pointer at (3, 4) from the anchor, the length is 5 and
            // the handle lands at (0.9, 1.2) from it.
            const engine::Vec2 fromAnchor = q - anchor.xy();
            // The handle stops on the circle of radius maxDistance around the anchor.
            if (fromAnchor.length() > maxDistance)
                q = anchor.xy() + fromAnchor.normalized() * maxDistance;
            if (engine::SceneObject* handle = dotHelper.get()) {
                const float z = handle->transform().position().z;
                handle->transform().setPosition({q.x, q.y, z});
            }
        }
        DrawBand();
        // Runs after the handle has moved, so the line matches this frame's drag. The largest
        // float stands for "no limit", as a finite prediction stays below it.
        trajCtrl->DisplayTrajectory(HandleDistance(),
                                    useTrajecLim ? maxLineDist : std::numeric_limits<float>::max());
    } else {
        // The throw uses the handle's place from the last held frame; the pointer is not read
        // again on release.
        const float distance = HandleDistance();
        trajCtrl->Hide();
        ThrowObj(distance);
    }
}

void PullCtrl::ThrowObj(float distance) {
    engine::Log::info("ThrowObj");
    // Idle is set before OnThrowBall fires, so a listener finds the pull already over and may call
    // Restart.
    pullState = PullState::Idle;
    // Points from the handle to the anchor, which sends the ball opposite to the drag.
    const engine::Vec3 diff = PosPullingStart() - PosDotHelper();
    CalcVelocity(diff, distance);
    HidePullParts();
    // Out of the world before the ball flies, so the flight never meets it.
    SetGrabAreaLive(false);
    // A pull of exactly minDistance still throws. The velocity has been stored by now, so
    // Velocity() also reflects a pull dropped here.
    if (distance < minDistance)
        return;
    OnThrowBall.invoke({velocity.x, velocity.y});
}

void PullCtrl::Cancel() {
    pullState = PullState::Idle;
    HidePullParts();
    SetGrabAreaLive(false);
}

void PullCtrl::Restart(engine::Vec3) {
    Cancel();
}

void PullCtrl::HidePullParts() {
    trajCtrl->Hide();
    if (engine::LineRenderer* band = pullBandRen.get())
        band->setEnabled(false);
    setActive(dotHelper.get(), false);
}

// Touches the collider only on a change, since UpdateIdle calls this every frame.
void PullCtrl::SetGrabAreaLive(bool live) {
    engine::Collider* grab = throwObjColl.get();
    if (grab && grab->enabled() != live)
        grab->setEnabled(live);
}

void PullCtrl::FollowTarget() {
    engine::SceneObject* target = followTarget.get();
    if (target == nullptr)
        return;
    const engine::Vec3 to = target->transform().position();
    const engine::Vec3 at = PosPullingStart();
    // Exact comparison is enough here: it only saves moving an anchor that already matches. The
    // anchor keeps its own z.
    if (to.x != at.x || to.y != at.y)
        SetPosPullStartPoint({to.x, to.y, at.z});
}

void PullCtrl::SetPosPullStartPoint(engine::Vec3 pos) {
    if (engine::SceneObject* anchor = pullingStartPoint.get())
        anchor->transform().setPosition(pos);
}

engine::Vec3 PullCtrl::CalcVelocity(engine::Vec3 diff, float distance) {
    // The distance counts twice, once in diff and once here. With the default factors 1.5 and 10,
    // a pull of 1 along x gives 15, and a pull of 0.5 gives 0.5 * 7.5 = 3.75.
    const float factor = coofDotHelper * throwSpeed * distance;
    velocity = {diff.x * factor, diff.y * factor, velocity.z};
    return velocity;
}

void PullCtrl::SetGrabAllowed(GrabPredicate allowed) {
    grabAllowed = std::move(allowed);
}

bool PullCtrl::IsGrabAllowed() const {
    if (!IsBallAtRest())
        return false;
    // The predicate is consulted only after the rest check has passed.
    return !grabAllowed || grabAllowed();
}

bool PullCtrl::IsBallAtRest() const {
    engine::Rigidbody* body = rgThrowTarget.get();
    if (body == nullptr)
        return true;
    // A simulated body does not count as resting even at zero velocity. Comparing squares avoids a
    // square root.
    return body->isActiveAndEnabled() && !body->simulated() &&
           body->velocity().lengthSquared() <= kRestSpeed * kRestSpeed;
}

engine::Vec3 PullCtrl::PosDotHelper() const {
    engine::SceneObject* handle = dotHelper.get();
    return handle ? handle->transform().position() : engine::Vec3{};
}

engine::Vec3 PullCtrl::PosThrowTarget() const {
    engine::Collider* grab = throwObjColl.get();
    // Without a grab area the trajectory starts at the anchor instead.
    return grab && grab->object() ? grab->transform().position() : PosPullingStart();
}

engine::Vec3 PullCtrl::PosPullingStart() const {
    engine::SceneObject* anchor = pullingStartPoint.get();
    return anchor ? anchor->transform().position() : engine::Vec3{};
}

engine::Vec2 PullCtrl::FlightGravity() const {
    engine::PhysicsWorld* world = engine::PhysicsWorld::current();
    // With no current world the default gravity applies, and with no body the scale is 1, so a
    // prediction can still be made.
    const engine::Vec2 g = world ? world->gravity() : engine::PhysicsWorld::kDefaultGravity;
    engine::Rigidbody* body = rgThrowTarget.get();
    return g * (body ? body->gravityScale() : 1.0f);
}

bool PullCtrl::PointerWorld(engine::Vec2& out) const {
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) {
        // PointerWorld runs on each held frame, so the flag limits the error to one line per
        // instance.
        if (!reportedNoCamera) {
            engine::Log::error("PullCtrl: no main camera to read the pointer with");
            reportedNoCamera = true;
        }
        return false;
    }
    out = cam->screenToWorld(engine::Input::pointerPosition()).xy();
    return true;
}

float PullCtrl::HandleDistance() const {
    // In the plane of the course: the handle's own depth does not lengthen the pull.
    return engine::Vec2::distance(PosPullingStart().xy(), PosDotHelper().xy());
}

void PullCtrl::DrawBand() {
    engine::LineRenderer* band = pullBandRen.get();
    if (band == nullptr)
        return;
    const engine::Vec3 anchor = PosPullingStart();
    const engine::Vec3 handle = PosDotHelper();
    // Both ends take dotPosZ, the depth that the trajectory points use as well.
    const engine::Vec3 points[2] = {{anchor.x, anchor.y, dotPosZ}, {handle.x, handle.y, dotPosZ}};
    band->setPositions(std::span<const engine::Vec3>(points));
    band->setEnabled(true);
}

}  // namespace Dellen::BallTrajectory
