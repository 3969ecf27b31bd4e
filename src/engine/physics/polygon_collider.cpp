/*
 * Turns a list of local points into one solid convex polygon. Changed points are announced through
 * geometryChanged(), and createFixture maps and checks them before Box2D sees them.
 */
#include "engine/physics/polygon_collider.h"

#include "engine/physics/detail/fixture_builder.h"
#include "engine/physics/detail/shape_checks.h"

namespace engine {

void PolygonCollider::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    geometryChanged();
}

void PolygonCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v.field("points", points_);
}

void PolygonCollider::createFixture(detail::FixtureBuilder& fixture) {
    const detail::BodyFrame& frame = fixture.frame();
    const int count = static_cast<int>(points_.size());
    // Must come before the mapping, since the array below has room for b2_maxPolygonVertices
    // points only. Too few points are caught by the later check.
    if (count > b2_maxPolygonVertices) {
        reportGeometry("a polygon needs 3 to " + std::to_string(b2_maxPolygonVertices) +
                       " points, not " + std::to_string(count));
        return;
    }
    b2Vec2 mapped[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i)
        mapped[i] = frame.point(points_[static_cast<std::size_t>(i)] + offset());
    // Checks the mapped points, offset included, because those are what Set() receives.
    if (std::string problem = detail::convexPolygonProblem(mapped, count); !problem.empty()) {
        reportGeometry(problem);
        return;
    }
    b2PolygonShape shape;
    shape.Set(mapped, count);
    fixture.add(shape);
}

}  // namespace engine
