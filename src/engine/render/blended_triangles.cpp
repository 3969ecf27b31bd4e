#include "engine/render/detail/blended_triangles.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/detail/target_scope.h"

namespace engine {

void BlendedTriangles::begin(SDL_Renderer* renderer) {
    if (renderer == renderer_)
        return;
    renderer_ = renderer;
    texture_ = nullptr;  // went, or goes, with the renderer it was made on
    width_ = 0;
    height_ = 0;
    format_ = 0;
    SDL_RendererInfo info{};
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

bool BlendedTriangles::ready() {
    if (!software_)
        return false;
    // What SDL blends its surface from: the target's own format, or ARGB8888 without alpha.
    int w = 0;
    int h = 0;
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer_)) {
        SDL_QueryTexture(target, &format, nullptr, &w, &h);
    } else {
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0)
            return false;
        if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
            format = SDL_GetWindowPixelFormat(window);
    }
    if (!SDL_ISPIXELFORMAT_ALPHA(format))
        format = SDL_PIXELFORMAT_ARGB8888;
    if (texture_ && w <= width_ && h <= height_ && format == format_)
        return true;
    if (texture_)
        SDL_DestroyTexture(texture_);
    width_ = std::max(w, width_);
    height_ = std::max(h, height_);
    format_ = format;
    texture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (texture_)
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_ != nullptr;
}

bool BlendedTriangles::draw(const SDL_Vertex* vertices, const int (&t)[3],
                            const ClipRegion& region) {
    const SDL_Vertex& a = vertices[t[0]];
    const SDL_Vertex& b = vertices[t[1]];
    const SDL_Vertex& c = vertices[t[2]];
    // Every pixel SDL could write: the box of the corners, widened to whole pixels, within the
    // region (SDL's own box is that of the corners truncated, within the clip rectangle).
    const float left =
        std::max(std::floor(std::min({a.position.x, b.position.x, c.position.x})) - 1.0f,
                 std::floor(region.left));
    const float top =
        std::max(std::floor(std::min({a.position.y, b.position.y, c.position.y})) - 1.0f,
                 std::floor(region.top));
    const float right =
        std::min(std::ceil(std::max({a.position.x, b.position.x, c.position.x})) + 1.0f,
                 std::ceil(region.right));
    const float bottom =
        std::min(std::ceil(std::max({a.position.y, b.position.y, c.position.y})) + 1.0f,
                 std::ceil(region.bottom));
    if (!(left < right && top < bottom))
        return true;  // nothing of it shows
    const SDL_Rect box{static_cast<int>(left), static_cast<int>(top),
                       static_cast<int>(right - left), static_cast<int>(bottom - top)};
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    {
        // The same viewport there, so the triangle lands on the same pixels.
        TargetScope scope(renderer_, texture_);
        if (!scope.active())
            return false;
        SDL_RenderSetViewport(renderer_, &viewport);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderFillRect(renderer_, &box);
        if (SDL_RenderGeometry(renderer_, nullptr, vertices, std::max({t[0], t[1], t[2]}) + 1, t,
                               3) != 0)
            return false;
    }
    const SDL_Rect from{box.x + viewport.x, box.y + viewport.y, box.w, box.h};
    return SDL_RenderCopy(renderer_, texture_, &from, &box) == 0;
}

}  // namespace engine
