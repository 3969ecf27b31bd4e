#pragma once

#include <span>

#include "engine/math/color.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/strip.h"

namespace engine {

// How a ribbon's texture runs along it: it repeats every `tileLength` world units of length,
// shifted by `offset` tiles (scrolling it makes the texture flow).
struct StripTexture {
    SDL_Texture* texture = nullptr;
    float tileLength = 1.0f;
    float offset = 0.0f;
};

// Draws a ribbon through the points as quads, with mitred joins (limited, so that sharp turns
// do not spike). With a texture each segment is cut where a tile ends, since SDL clamps texture
// coordinates instead of repeating them. Every colour is multiplied by `tint`.
void drawStrip(DrawBatch& batch, std::span<const StripPoint> points, const StripTexture& texture,
               Color tint);

}  // namespace engine
