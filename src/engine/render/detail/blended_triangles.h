#pragma once

#include <SDL_render.h>

#include "engine/render/detail/clip.h"

namespace engine {

// Blended triangles without SDL's temporary surfaces. The software renderer draws a blended
// triangle by making a surface the size of its bounding box, writing the triangle's pixels
// into it and blending that onto the target, then freeing it: three heap calls a triangle
// (a trail is a hundred and more). Here the same is done in a texture kept for it: the part
// under the triangle's box is cleared, the triangle drawn there unblended (the pixels SDL
// writes into its surface), and that part blended onto the target 1:1, as SDL blends its
// surface. The texture has the target's size and its pixel format (or ARGB8888 for a target
// without alpha, as SDL picks), and is made again only when the target grows or changes
// format. Only the software renderer needs this.
class BlendedTriangles {
  public:
    BlendedTriangles() = default;
    ~BlendedTriangles() = default;  // the renderer frees the texture
    BlendedTriangles(const BlendedTriangles&) = delete;
    BlendedTriangles& operator=(const BlendedTriangles&) = delete;

    // Starts a frame on `renderer`; a texture made on another one is forgotten.
    void begin(SDL_Renderer* renderer);
    // Whether triangles drawn now can go this way: a software renderer, and a texture it can
    // draw into at the target's size and format.
    bool ready();
    // Draws one untextured triangle (the corners `t` of `vertices`), blended, inside `region`
    // (the clip rectangle, relative to the viewport). False when it could not; nothing is
    // drawn then.
    bool draw(const SDL_Vertex* vertices, const int (&t)[3], const ClipRegion& region);

  private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Uint32 format_ = 0;
    bool software_ = false;
};

}  // namespace engine
