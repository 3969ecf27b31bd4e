#pragma once

// Private to the physics module.
#include <box2d/box2d.h>

#include "engine/math/vec2.h"
#include "engine/math/vec3.h"

namespace engine {
class Transform;
}

namespace engine::detail {

// Maps points given in a collider's local units into the frame of the body it is attached to:
// through the collider object's full world transform (so scale and child offsets apply per
// axis), then relative to the body object's world position and angle.
class BodyFrame {
  public:
    BodyFrame(const Transform& collider, const Transform& body);

    b2Vec2 point(Vec2 local) const;
    // The factor for radii: the larger of the absolute world scales on x and y.
    float radiusScale() const;

  private:
    const Transform& collider_;
    Vec2 bodyPosition_;
    float cos_;
    float sin_;
    Vec3 scale_;
};

}  // namespace engine::detail
