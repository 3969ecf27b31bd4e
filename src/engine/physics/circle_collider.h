#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A circle: `radius` in local units, times the larger of the object's world scales on x and y.
class CircleCollider final : public ComponentOf<CircleCollider, Collider> {
  public:
    const char* typeName() const override { return "CircleCollider"; }

    float radius() const { return radius_; }
    void setRadius(float radius);

    // Fields: those of Collider and "radius".
    void visitFields(FieldVisitor& v) override;

  protected:
    void createFixture(detail::FixtureBuilder& fixture) override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
