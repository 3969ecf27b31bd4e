#pragma once

#include <vector>

#include "engine/math/vec2.h"
#include "engine/physics/collider.h"

namespace engine {

// A convex polygon of 3 to 8 points in local units (either winding), scaled per axis and
// shifted by the offset. Other point lists are refused with an error line and take no contacts.
class PolygonCollider final : public ComponentOf<PolygonCollider, Collider> {
  public:
    const char* typeName() const override { return "PolygonCollider"; }

    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);

    // Fields: those of Collider and "points".
    void visitFields(FieldVisitor& v) override;

  protected:
    void createFixture(detail::FixtureBuilder& fixture) override;

  private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
