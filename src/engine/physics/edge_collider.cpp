/*
 * Turns a list of local points into a line that is solid from both sides. New points and the
 * collider's offset reach Box2D through createFixture, which refuses bad geometry before any shape
 * is made.
 */
#include "engine/physics/edge_collider.h"

#include "engine/physics/detail/fixture_builder.h"
#include "engine/physics/detail/shape_checks.h"

namespace engine {

void EdgeCollider::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    geometryChanged();
}

void EdgeCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v.field("points", points_);
}

void EdgeCollider::createFixture(detail::FixtureBuilder& fixture) {
    const detail::BodyFrame& frame = fixture.frame();
    const std::size_t count = points_.size();
    // Out along the points and back, without repeating the two ends.
    std::vector<b2Vec2> loop;
    // The size is unsigned, so without the test 0 points would wrap to a huge reserve.
    loop.reserve(count < 2 ? count : 2 * count - 2);
    for (Vec2 p : points_)
        loop.push_back(frame.point(p + offset()));
    if (std::string problem = detail::chainProblem(loop.data(), static_cast<int>(count));
        !problem.empty()) {
        reportGeometry(problem);
        return;
    }
    // Going out and back over two points gives a loop of two, and CreateLoop needs at least three.
    if (count == 2) {
        b2EdgeShape edge;
        edge.SetTwoSided(loop[0], loop[1]);
        fixture.add(edge);
        return;
    }
    // Points A B C D have count 4, so i takes 2 then 1 and the loop becomes A B C D C B, which is
    // 2 * 4 - 2 = 6 points. CreateLoop itself joins the last B to A.
    for (std::size_t i = count - 1; i-- > 1;)
        loop.push_back(loop[i]);
    b2ChainShape chain;
    chain.CreateLoop(loop.data(), static_cast<int32>(loop.size()));
    fixture.add(chain);
}

}  // namespace engine
