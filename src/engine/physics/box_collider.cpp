#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/physics/body_frame.h"
#include "engine/physics/shape_checks.h"

namespace engine {

void BoxCollider::setSize(Vec2 size) {
    size_ = size;
    geometryChanged();
}

void BoxCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v.field("size", size_);
}

b2Fixture* BoxCollider::createFixture(b2Body& body, b2FixtureDef& def, const BodyFrame& frame) {
    Vec2 half{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
    Vec2 c = offset();
    b2Vec2 corners[4] = {
        frame.point({c.x - half.x, c.y - half.y}), frame.point({c.x + half.x, c.y - half.y}),
        frame.point({c.x + half.x, c.y + half.y}), frame.point({c.x - half.x, c.y + half.y})};
    if (std::string problem = convexPolygonProblem(corners, 4); !problem.empty()) {
        reportGeometry("size (" + std::to_string(size_.x) + ", " + std::to_string(size_.y) +
                       ") in the world makes no box: " + problem);
        return nullptr;
    }
    b2PolygonShape shape;
    shape.Set(corners, 4);
    def.shape = &shape;
    return body.CreateFixture(&def);
}

}  // namespace engine
