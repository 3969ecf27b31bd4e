/*
 * Makes a Box2D circle from a local radius and the inherited offset, refusing a radius that is
 * unusable once scaled.
 */
#include "engine/physics/circle_collider.h"

#include <cmath>

#include "engine/physics/detail/fixture_builder.h"

namespace engine {

void CircleCollider::setRadius(float radius) {
    radius_ = radius;
    geometryChanged();
}

void CircleCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v.field("radius", radius_);
}

void CircleCollider::createFixture(detail::FixtureBuilder& fixture) {
    const detail::BodyFrame& frame = fixture.frame();
    float radius = radius_ * frame.radiusScale();
    // The negated comparison also catches NaN, which fails every comparison. Returning without
    // add() leaves the builder empty, which build() records as a geometry error.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        reportGeometry("the radius in the world should be more than 0, not " +
                       std::to_string(radius));
        return;
    }
    b2CircleShape shape;
    shape.m_p = frame.point(offset());
    shape.m_radius = radius;
    fixture.add(shape);
}

}  // namespace engine
