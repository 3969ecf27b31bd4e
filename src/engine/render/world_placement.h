#pragma once

#include "engine/math/vec2.h"
#include "engine/math/vec3.h"
#include "engine/scene/transform.h"

namespace engine {

// An object's world position, rotation and scale read once and applied to many local points in
// the drawing plane (x, y); much cheaper than Transform::transformPoint per vertex.
struct WorldPlacement {
    Vec2 origin;
    Vec2 axisX;  // world x/y of the local x axis, scale included
    Vec2 axisY;
    float z = 0.0f;

    static WorldPlacement of(const Transform& transform) {
        Vec3 scale = transform.lossyScale();
        Quat rotation = transform.rotation();
        Vec3 position = transform.position();
        WorldPlacement p;
        p.origin = position.xy();
        p.axisX = (rotation * Vec3{scale.x, 0.0f, 0.0f}).xy();
        p.axisY = (rotation * Vec3{0.0f, scale.y, 0.0f}).xy();
        p.z = position.z;
        return p;
    }
    static constexpr WorldPlacement identity() {
        WorldPlacement p;
        p.axisX = {1.0f, 0.0f};
        p.axisY = {0.0f, 1.0f};
        return p;
    }
    constexpr Vec2 apply(Vec2 local) const {
        return {origin.x + axisX.x * local.x + axisY.x * local.y,
                origin.y + axisX.y * local.x + axisY.y * local.y};
    }
};

}  // namespace engine
