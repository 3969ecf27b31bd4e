#pragma once

#include "engine/math/vec2.h"
#include "engine/physics/collider.h"

namespace engine {

// An axis-aligned box in the object's local space (turning with the object): `size` is its
// full width and height in local units, scaled per axis.
class BoxCollider final : public ComponentOf<BoxCollider, Collider> {
  public:
    const char* typeName() const override { return "BoxCollider"; }

    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

    // Fields: those of Collider and "size".
    void visitFields(FieldVisitor& v) override;

  protected:
    void createFixture(detail::FixtureBuilder& fixture) override;

  private:
    Vec2 size_{1.0f, 1.0f};
};

}  // namespace engine
