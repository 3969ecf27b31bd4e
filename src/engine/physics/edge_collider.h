#pragma once

#include <vector>

#include "engine/math/vec2.h"
#include "engine/physics/collider.h"

namespace engine {

// An open line through 2 or more points in local units, solid from both sides, with rounded
// ends. A ball rolls across its inner points without catching on them.
//
// Box2D's chains collide on one side only, so the line is built as a closed chain running
// out along the points and back: each side is one smooth chain and the turns make the ends.
// A single segment is a plain two-sided edge.
class EdgeCollider final : public ComponentOf<EdgeCollider, Collider> {
  public:
    const char* typeName() const override { return "EdgeCollider"; }

    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);

    // Fields: those of Collider and "points".
    void visitFields(FieldVisitor& v) override;

  protected:
    void createFixture(detail::FixtureBuilder& fixture) override;

  private:
    std::vector<Vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace engine
