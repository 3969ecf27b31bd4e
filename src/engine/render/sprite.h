#pragma once

#include <memory>

#include "engine/math/rect.h"
#include "engine/math/vec2.h"

namespace engine {

class Texture;

// A picture cut from a texture: a rectangle in pixels (from the image's top-left), the pivot the
// object's position sits on (0..1 across the rectangle, from its bottom-left) and how many
// pixels make one world unit.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    bool valid() const { return texture && rect.width > 0.0f && rect.height > 0.0f; }
    // Size in world units at scale 1.
    Vec2 worldSize() const {
        float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
        return {rect.width / ppu, rect.height / ppu};
    }
};

}  // namespace engine
