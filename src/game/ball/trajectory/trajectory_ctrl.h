#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/math/vec3.h"

namespace engine {
class LineRenderer;
}

namespace Dellen::BallTrajectory {

class PullCtrl;

// The predicted flight of a pull throw, drawn by the pull control's line renderer. Point 0 is
// the grab area (the ball); point j is where the thrown ball will be after j * kStepsPerSegment
// physics steps. The points are stepped the way the physics world moves a free body (velocity
// first: gravity times the ball's gravity scale, then the flight's drag; then the position), so
// the line lies on the ball's real path until it meets something. Wind is not in it.
//
// With the pull control's useTrajecLim on, a prediction that reaches maxLineDist or farther is
// laid again in unit steps that bend like it (qtyOfsegments - 1 units long in all).
class TrajectoryCtrl {
  public:
    static constexpr std::string_view OFFSET = "_Offset";
    // Physics steps between two points of the line.
    static constexpr int kStepsPerSegment = 5;
    // Bounds of the point count; the authored count is clamped into them.
    static constexpr int kMinSegments = 2;
    static constexpr int kMaxSegments = 256;

    explicit TrajectoryCtrl(PullCtrl& pullCtrl);
    TrajectoryCtrl(const TrajectoryCtrl&) = delete;
    TrajectoryCtrl& operator=(const TrajectoryCtrl&) = delete;

    // Sizes the point buffer for `count` points (clamped, with an error line when out of
    // range); the only allocation the line makes.
    void Resize(int count);
    // Shows the line with the prediction for the pull as it stands, `distance` being the pull's
    // length and `maxLineDist` the limit from which the line is laid in unit steps.
    void DisplayTrajectory(float distance, float maxLineDist);
    void Hide();

    // The prediction for a throw from `start` at `velocity` under `gravity`, with `drag` and a
    // physics step of `step` seconds, into `out` (its size is the point count).
    static void Predict(engine::Vec2 start, engine::Vec2 velocity, engine::Vec2 gravity,
                        float drag, float step, float z, std::vector<engine::Vec3>& out);
    // Lays the points again in unit steps from point 0, each in the direction of its own
    // predicted point.
    static void Relay(std::vector<engine::Vec3>& points);

    const std::vector<engine::Vec3>& Segments() const { return segments; }
    engine::Vec2 SegVelocity() const { return segVelocity; }
    float ShiftX() const { return shiftX; }

  private:
    engine::LineRenderer* Line() const;

    PullCtrl* pullCtrl;
    std::vector<engine::Vec3> segments;
    engine::Vec2 segVelocity{};
    float shiftX = 0.0f;
};

}  // namespace Dellen::BallTrajectory
