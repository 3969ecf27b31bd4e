#include "engine/physics/circle_collider.h"

#include <cmath>

#include "engine/physics/body_frame.h"

namespace engine {

void CircleCollider::setRadius(float radius) {
    radius_ = radius;
    geometryChanged();
}

void CircleCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v.field("radius", radius_);
}

b2Fixture* CircleCollider::createFixture(b2Body& body, b2FixtureDef& def, const BodyFrame& frame) {
    float radius = radius_ * frame.radiusScale();
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        reportGeometry("the radius in the world should be more than 0, not " +
                       std::to_string(radius));
        return nullptr;
    }
    b2CircleShape shape;
    shape.m_p = frame.point(offset());
    shape.m_radius = radius;
    def.shape = &shape;
    return body.CreateFixture(&def);
}

}  // namespace engine
