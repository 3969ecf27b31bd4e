#include "engine/physics/detail/shape_checks.h"

#include <cmath>

namespace engine::detail {
namespace {

// Box2D welds points closer than half a linear slop and asserts on chains whose neighbours
// are closer than one; staying clear of both keeps it from stopping the program.
constexpr float kMinSpacing = 1.01f * b2_linearSlop;
// Box2D asserts on polygons of less area than its epsilon when it computes their mass.
constexpr float kMinArea = 1e-5f;

float cross(b2Vec2 a, b2Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

std::string convexPolygonProblem(const b2Vec2* points, int count) {
    if (count < 3 || count > b2_maxPolygonVertices)
        return "a polygon needs 3 to " + std::to_string(b2_maxPolygonVertices) + " points, not " +
               std::to_string(count);
    float area = 0.0f;
    int turns = 0;
    float turning = 0.0f;
    for (int i = 0; i < count; ++i) {
        b2Vec2 a = points[i];
        b2Vec2 b = points[(i + 1) % count];
        b2Vec2 c = points[(i + 2) % count];
        if (!std::isfinite(a.x) || !std::isfinite(a.y))
            return "points should be finite numbers";
        for (int j = i + 1; j < count; ++j)
            if (b2Distance(a, points[j]) < kMinSpacing)
                return "points " + std::to_string(i) + " and " + std::to_string(j) +
                       " are too close together";
        area += cross(a, b);
        b2Vec2 e1 = b - a;
        b2Vec2 e2 = c - b;
        float turn = cross(e1, e2);
        // Collinear points are fine (Box2D drops them); turns both ways are not convex.
        if (std::fabs(turn) > 1e-9f) {
            int sign = turn > 0.0f ? 1 : -1;
            if (turns != 0 && sign != turns)
                return "the points should make a convex polygon";
            turns = sign;
        }
        turning += std::atan2(turn, b2Dot(e1, e2));
    }
    if (std::fabs(area) * 0.5f < kMinArea)
        return "the polygon has no area";
    // A star turns the same way at every point but goes round more than once.
    if (std::fabs(turning) > 2.0f * b2_pi + 0.01f)
        return "the points should make a convex polygon";
    return {};
}

std::string chainProblem(const b2Vec2* points, int count) {
    if (count < 2)
        return "an edge needs 2 or more points, not " + std::to_string(count);
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return "points should be finite numbers";
        if (i > 0 && b2Distance(points[i - 1], points[i]) < kMinSpacing)
            return "points " + std::to_string(i - 1) + " and " + std::to_string(i) +
                   " are too close together";
    }
    return {};
}

}  // namespace engine::detail
