/*
 * Predicts a thrown ball's flight and passes the points to a line renderer. DisplayTrajectory
 * reads the pull from its owner, lets the owner compute the velocity, fills the buffer through
 * Predict, and has Relay reshape it when the end lies too far away. The buffer's size decides how
 * many points are computed. Predict and Relay are static and work only on their arguments.
 */
#include "game/ball/trajectory/trajectory_ctrl.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "game/ball/trajectory/pull_ctrl.h"

namespace Dellen::BallTrajectory {

TrajectoryCtrl::TrajectoryCtrl(PullCtrl& owner) : pullCtrl(&owner) {}

void TrajectoryCtrl::Resize(int count) {
    if (count < kMinSegments || count > kMaxSegments) {
        engine::Log::error("PullCtrl: qtyOfsegments " + std::to_string(count) + " is outside " +
                           std::to_string(kMinSegments) + ".." + std::to_string(kMaxSegments));
        count = std::clamp(count, kMinSegments, kMaxSegments);
    }
    segments.assign(static_cast<std::size_t>(count), engine::Vec3{});
}

engine::LineRenderer* TrajectoryCtrl::Line() const {
    return pullCtrl->trajectoryLineRen.get();
}

void TrajectoryCtrl::Predict(engine::Vec2 start, engine::Vec2 velocity, engine::Vec2 gravity,
                             float drag, float step, float z, std::vector<engine::Vec3>& out) {
    if (out.empty())
        return;
    out[0] = {start.x, start.y, z};
    // The same order as the physics world's integration of a free body.
    const float damping = 1.0f / (1.0f + step * drag);
    engine::Vec2 p = start;
    engine::Vec2 v = velocity;
    for (std::size_t j = 1; j < out.size(); ++j) {
        for (int k = 0; k < kStepsPerSegment; ++k) {
            // From rest with gravity (0, -10), step 0.02 and no drag, the first step gives v.y =
            // -0.2 and then moves p.y by -0.004; updating the position first would leave it at 0.
            v = (v + gravity * step) * damping;
            p = p + v * step;
        }
        out[j] = {p.x, p.y, z};
    }
}

void TrajectoryCtrl::Relay(std::vector<engine::Vec3>& points) {
    for (std::size_t j = 1; j < points.size(); ++j) {
        // The predecessor has already been moved while this point is still the predicted one.
        // Points (0,0), (3,4), (6,8) become (0,0), (0.6,0.8), (1.2,1.6).
        engine::Vec3 dir = points[j] - points[j - 1];
        const float z = points[j].z;
        // Depth is left out of the direction so that a step is one unit long in x and y; the
        // point's own z is put back below.
        dir.z = 0.0f;
        const float length = dir.length();
        // A point on top of its predecessor keeps its place (no direction to step in).
        if (length > 0.0f)
            points[j] = points[j - 1] + dir / length;
        points[j].z = z;
    }
}

void TrajectoryCtrl::DisplayTrajectory(float distance, float maxLineDist) {
    engine::LineRenderer* line = Line();
    if (segments.empty())
        Resize(pullCtrl->qtyOfsegments);

    const engine::Vec3 anchor = pullCtrl->PosPullingStart();
    const engine::Vec3 handle = pullCtrl->PosDotHelper();
    const engine::Vec3 target = pullCtrl->PosThrowTarget();
    const engine::Vec3 v = pullCtrl->CalcVelocity(anchor - handle, distance);
    segVelocity = {v.x, v.y};
    Predict({target.x, target.y}, segVelocity, pullCtrl->FlightGravity(), pullCtrl->flightDrag,
            engine::Time::fixedDelta(), pullCtrl->dotPosZ, segments);

    const engine::Vec3& last = segments.back();
    // Straight distance from start to last point, not the length along the curve.
    const float reach = engine::Vec2::distance({target.x, target.y}, {last.x, last.y});
    if (reach >= maxLineDist)
        Relay(segments);

    // Checked only after the prediction, so Segments() and SegVelocity() stay current without a
    // renderer.
    if (line == nullptr)
        return;
    line->setEnabled(true);
    line->setPositions(std::span<const engine::Vec3>(segments));
    // Advances once per call: a step of 0.01 wraps after about 100 calls. Because floor rounds
    // down, a negative step wraps too, from -0.01 to 0.99.
    shiftX += pullCtrl->stepMatOffset;
    // Only the fraction scrolls; keeping it small keeps its precision.
    shiftX -= std::floor(shiftX);
    line->resolveResources();
    if (const std::shared_ptr<engine::Material>& mat = line->material())
        mat->setFloat(OFFSET, shiftX);
}

void TrajectoryCtrl::Hide() {
    if (engine::LineRenderer* line = Line())
        line->setEnabled(false);
}

}  // namespace Dellen::BallTrajectory
