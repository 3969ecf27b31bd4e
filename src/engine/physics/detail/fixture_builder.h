#pragma once

// Private to the physics module: how a collider's shape becomes a fixture.
#include <box2d/box2d.h>

#include "engine/physics/detail/body_frame.h"

namespace engine::detail {

// Handed to Collider::createFixture: the body's frame to map the shape's points into, and the
// fixture settings (density, trigger, material, the link back to the collider) it is made with.
class FixtureBuilder {
  public:
    FixtureBuilder(b2Body& body, const b2FixtureDef& def, const BodyFrame& frame)
        : body_(body), def_(def), frame_(frame) {}

    const BodyFrame& frame() const { return frame_; }
    // Adds the shape to the body; Box2D copies it, so it may live on the caller's stack.
    void add(const b2Shape& shape) {
        def_.shape = &shape;
        fixture_ = body_.CreateFixture(&def_);
    }
    // The fixture made by add(); nullptr when the collider made none.
    b2Fixture* fixture() const { return fixture_; }

  private:
    b2Body& body_;
    b2FixtureDef def_;
    const BodyFrame& frame_;
    b2Fixture* fixture_ = nullptr;
};

}  // namespace engine::detail
