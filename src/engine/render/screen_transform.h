#pragma once

#include "engine/math/vec2.h"

namespace engine {

// Maps drawing positions to pixels: scale then offset per axis. The world pass uses the main
// camera's mapping; screen-space drawing (the UI) uses the identity.
struct ScreenTransform {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    constexpr Vec2 apply(Vec2 p) const { return {p.x * scaleX + offsetX, p.y * scaleY + offsetY}; }
    static constexpr ScreenTransform identity() { return {}; }
};

}  // namespace engine
