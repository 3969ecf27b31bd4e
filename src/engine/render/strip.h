#pragma once

#include "engine/math/color.h"
#include "engine/math/vec2.h"

namespace engine {

// One point of a ribbon in world space: where it passes, how wide it is and its colour there.
// Line and trail renderers keep their ribbons as these; detail/draw_strip.h draws them.
struct StripPoint {
    Vec2 position;
    float width = 0.0f;
    Color color;
};

}  // namespace engine
