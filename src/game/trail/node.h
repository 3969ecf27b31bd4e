#pragma once

#include <array>

#include "engine/math/vec3.h"
#include "game/trail/spline.h"

// A control point of a Spline. The node also stores the measurements of the segment that ends
// on it (see Spline): its eleven sub-knots and the curve length up to that segment's end.
class Node {
  public:
    Node() = default;
    explicit Node(engine::Vec3 at) : position(at) {}

    engine::Vec3 position;
    // Negative until the segment ending here has been measured.
    float distanceFromStart = -0.3f;
    std::array<Spline::subNode, Spline::NbSubSegmentPerSegment + 1> subNodes{};
};
