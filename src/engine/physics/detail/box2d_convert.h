#pragma once

// Private to the physics module: only its sources and the engine's own tests include this.
#include <box2d/box2d.h>

#include "engine/math/vec2.h"

namespace engine::detail {

// World units are metres on both sides, so conversions only change the type.
inline b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 fromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

}  // namespace engine::detail
