/*
 * Keeps tinted copies of source textures for SDL's software renderer, so that a tint is multiplied
 * into the pixels once and the result reused. begin takes the renderer first; get then answers
 * from kept_, or makes room, builds a copy and stores it there.
 */
#include "engine/render/detail/tinted_copies.h"

#include <SDL.h>

namespace engine {

void TintedCopies::begin(SDL_Renderer* renderer) {
    // software_ is worked out again only when kept_.begin returns true; otherwise the earlier
    // answer stands.
    if (!kept_.begin(renderer, kIdleFrames))
        return;
    SDL_RendererInfo info{};
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SDL_Texture* TintedCopies::make(const SDL_Surface& pixels, SDL_Color tint) {
    SDL_Surface* tinted =
        SDL_CreateRGBSurfaceWithFormat(0, pixels.w, pixels.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!tinted)
        return nullptr;
    const Uint8 mod[3] = {tint.r, tint.g, tint.b};
    for (int y = 0; y < pixels.h; ++y) {
        const auto* from = static_cast<const Uint8*>(pixels.pixels) + y * pixels.pitch;
        auto* to = static_cast<Uint8*>(tinted->pixels) + y * tinted->pitch;
        for (int x = 0; x < 4 * pixels.w; x += 4) {
            // Integer maths rounds down: 200 under a tint of 128 gives 25600 / 255 = 100, and a
            // tint of 255 leaves a channel unchanged.
            for (int c = 0; c < 3; ++c)
                to[x + c] = static_cast<Uint8>(from[x + c] * mod[c] / 255);
            to[x + 3] = from[x + 3];
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(kept_.renderer(), tinted);
    SDL_FreeSurface(tinted);
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

SDL_Texture* TintedCopies::get(const TextureSource& source, SDL_Color tint) {
    if (!kept_.renderer() || !software_ || !source.pixels ||
        source.pixels->format->format != SDL_PIXELFORMAT_RGBA32)
        return nullptr;
    // Tint alpha is not in the key, because make ignores it.
    const Key key{source.id, tint.r, tint.g, tint.b};
    if (SDL_Texture* kept = kept_.find(key))
        return kept;
    const std::int64_t area = static_cast<std::int64_t>(source.pixels->w) * source.pixels->h;
    if (!kept_.makeRoom(area, kMaxPixels))
        return nullptr;
    SDL_Texture* texture = make(*source.pixels, tint);
    if (texture)
        kept_.add(key, texture, area);
    return texture;
}

}  // namespace engine
