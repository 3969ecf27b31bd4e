#pragma once

#include <functional>
#include <memory>

#include "engine/core/multicast.h"
#include "engine/math/vec2.h"
#include "engine/math/vec3.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace Dellen::BallTrajectory {

class TrajectoryCtrl;

enum class PullState {
    Idle = 0,         // waiting for a grab
    UserPulling = 1,  // the player holds the ball and drags
    ObjFlying = 2,    // kept for the record; nothing leads to it
};

// The slingshot shot control. The player presses on the grab area around the resting ball,
// drags away from it and lets go: the ball is thrown opposite to the drag, faster the longer
// the drag (speed = coofDotHelper * throwSpeed * L^2 for a pull of length L, at most
// maxDistance). While the player drags, the handle follows the finger, the band stretches from
// the ball to the handle and the trajectory line shows the predicted flight. The release fires
// OnThrowBall(velocity); whoever plays the shot adds the wind and starts the flight.
//
// Grabs are accepted only while IsGrabAllowed(): the ball's body rests out of the simulation
// (on the tee; not in flight, not rolling in the cup, not hidden) and, when one is set, the
// owner's predicate says yes (the game controller: "playing, and the ball is on the tee").
// A pull that loses that permission is dropped without a throw. The grab area takes part in
// the physics world only while a grab can start, so the ball never meets it in flight.
//
// Between shots the anchor (and the grab area under it) follows `followTarget`, the ball, so
// the control works on every tee without being told; SetPosPullStartPoint moves it at once.
//
// Nothing here allocates per frame: the trajectory points live in buffers sized once.
class PullCtrl final : public engine::ComponentOf<PullCtrl> {
  public:
    static constexpr const char* kTypeName = "PullCtrl";
    // A release closer than this to the anchor throws nothing, by default (world units).
    static constexpr float kDefaultMinDistance = 0.15f;

    // The throw velocity (world units per second).
    using ThrowBallCallback = engine::Multicast<engine::Vec2>;
    // A grab began.
    using CanPullBallCallback = engine::Multicast<>;
    static inline ThrowBallCallback OnThrowBall;
    static inline CanPullBallCallback OnCanPullBall;
    // Both callbacks back to their single do-nothing handler.
    static void Reset();

    PullCtrl();
    // Authored fields only; the copy makes its own trajectory and starts idle.
    PullCtrl(const PullCtrl& other);
    ~PullCtrl() override;

    const char* typeName() const override { return kTypeName; }
    void visitFields(engine::FieldVisitor& v) override;
    void awake() override;
    void start() override;
    void update(float dt) override;
    void onDisable() override;

    // Moves the anchor (and the grab area under it) to `pos`.
    void SetPosPullStartPoint(engine::Vec3 pos);
    // (coofDotHelper * diff * throwSpeed * distance) in x and y, the stored z; stored as the
    // last velocity.
    engine::Vec3 CalcVelocity(engine::Vec3 diff, float distance);
    // Hides the line, the band and the handle and waits for a grab again.
    void Restart(engine::Vec3 posThrownObj);

    // Whether a grab may start now (see the class comment). The predicate is asked every frame
    // while the control is on; an empty one leaves only the ball's own rest check.
    using GrabPredicate = std::function<bool()>;
    void SetGrabAllowed(GrabPredicate allowed);
    bool IsGrabAllowed() const;
    // The ball's body is there, shown, out of the simulation and still (true without a body).
    bool IsBallAtRest() const;

    // Read-only views.
    engine::Vec3 PosDotHelper() const;
    engine::Vec3 PosThrowTarget() const;
    engine::Vec3 PosPullingStart() const;
    int QtyOfsegments() const { return qtyOfsegments; }
    float DotPosZ() const { return dotPosZ; }
    float StepMatOffset() const { return stepMatOffset; }
    PullState State() const { return pullState; }
    engine::Vec3 Velocity() const { return velocity; }
    // The gravity the thrown ball will feel: the world's times the ball's gravity scale.
    engine::Vec2 FlightGravity() const;
    const TrajectoryCtrl& Trajectory() const { return *trajCtrl; }
    TrajectoryCtrl& Trajectory() { return *trajCtrl; }

    // --- Authored fields ---
    // The grab area: a pull starts only when the pointer goes down inside it. Its object's
    // position is the first point of the trajectory.
    engine::Ref<engine::Collider> throwObjColl;
    // The handle that follows the finger during a pull.
    engine::Ref<engine::SceneObject> dotHelper;
    // The anchor of the pull, at the ball.
    engine::Ref<engine::SceneObject> pullingStartPoint;
    // The predicted flight.
    engine::Ref<engine::LineRenderer> trajectoryLineRen;
    // The band from the anchor to the handle; optional.
    engine::Ref<engine::LineRenderer> pullBandRen;
    // The ball's body: its gravity scale shapes the prediction, its rest gates the grab.
    engine::Ref<engine::Rigidbody> rgThrowTarget;
    // What the anchor follows between shots (the ball); optional.
    engine::Ref<engine::SceneObject> followTarget;
    float throwSpeed = 10.0f;
    float maxDistance = 1.5f;
    float coofDotHelper = 1.5f;
    // A release closer than this to the anchor is no throw (a tap on the ball, a change of
    // mind). 0 throws every release, even (0, 0).
    float minDistance = kDefaultMinDistance;
    int qtyOfsegments = 13;
    float stepMatOffset = 0.01f;
    float dotPosZ = 0.0f;
    bool useTrajecLim = true;
    float maxLineDist = 0.0f;
    // Linear drag of the thrown ball's flight (a pull flight flies without drag).
    float flightDrag = 0.0f;

  private:
    void SwitchStates();
    void UpdateIdle(bool allowed);
    void UpdatePulling();
    bool TryGrab();
    void ThrowObj(float distance);
    // Ends a pull without a throw.
    void Cancel();
    void HidePullParts();
    void SetGrabAreaLive(bool live);
    void FollowTarget();
    // The pointer on the z = 0 plane of the world; false without a camera.
    bool PointerWorld(engine::Vec2& out) const;
    float HandleDistance() const;
    void DrawBand();

    std::unique_ptr<TrajectoryCtrl> trajCtrl;
    GrabPredicate grabAllowed;
    PullState pullState = PullState::Idle;
    engine::Vec3 velocity{};
    mutable bool reportedNoCamera = false;
};

}  // namespace Dellen::BallTrajectory
