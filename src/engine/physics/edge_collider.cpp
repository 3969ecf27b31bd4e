#include "engine/physics/edge_collider.h"

#include "engine/physics/body_frame.h"
#include "engine/physics/shape_checks.h"

namespace engine {

void EdgeCollider::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    geometryChanged();
}

void EdgeCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v.field("points", points_);
}

b2Fixture* EdgeCollider::createFixture(b2Body& body, b2FixtureDef& def, const BodyFrame& frame) {
    const std::size_t count = points_.size();
    // Out along the points and back, without repeating the two ends.
    std::vector<b2Vec2> loop;
    loop.reserve(count < 2 ? count : 2 * count - 2);
    for (Vec2 p : points_)
        loop.push_back(frame.point(p + offset()));
    if (std::string problem = chainProblem(loop.data(), static_cast<int>(count));
        !problem.empty()) {
        reportGeometry(problem);
        return nullptr;
    }
    if (count == 2) {
        b2EdgeShape edge;
        edge.SetTwoSided(loop[0], loop[1]);
        def.shape = &edge;
        return body.CreateFixture(&def);
    }
    for (std::size_t i = count - 1; i-- > 1;)
        loop.push_back(loop[i]);
    b2ChainShape chain;
    chain.CreateLoop(loop.data(), static_cast<int32>(loop.size()));
    def.shape = &chain;
    return body.CreateFixture(&def);
}

}  // namespace engine
