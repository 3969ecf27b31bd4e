/*
 * Builds a four-cornered Box2D polygon from a width and height. The setter only stores the size
 * and calls geometryChanged(), through which the base class comes back to createFixture() when the
 * collider is live.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/physics/detail/fixture_builder.h"
#include "engine/physics/detail/shape_checks.h"

namespace engine {

void BoxCollider::setSize(Vec2 size) {
    size_ = size;
    geometryChanged();
}

void BoxCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v.field("size", size_);
}

void BoxCollider::createFixture(detail::FixtureBuilder& fixture) {
    const detail::BodyFrame& frame = fixture.frame();
    // The sign of a size is dropped: {-2, 1} gives half extents 1 and 0.5, the same box as {2, 1}.
    Vec2 half{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
    Vec2 c = offset();
    b2Vec2 corners[4] = {
        frame.point({c.x - half.x, c.y - half.y}), frame.point({c.x + half.x, c.y - half.y}),
        frame.point({c.x + half.x, c.y + half.y}), frame.point({c.x - half.x, c.y + half.y})};
    if (std::string problem = detail::convexPolygonProblem(corners, 4); !problem.empty()) {
        reportGeometry("size (" + std::to_string(size_.x) + ", " + std::to_string(size_.y) +
                       ") in the world makes no box: " + problem);
        return;
    }
    b2PolygonShape shape;
    shape.Set(corners, 4);
    fixture.add(shape);
}

}  // namespace engine
