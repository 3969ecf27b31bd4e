// Small pictures whose every pixel differs, for tests that compare drawing byte for byte: a texel
// out of place, a filter sampled elsewhere or a channel rounded another way shows.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/render/detail/texture_access.h"
#include "engine/render/texture.h"

namespace test_pictures {

// 17x11, translucent in places.
inline std::shared_ptr<engine::Texture> patternTexture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 17, 11, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + 4 * x;
            p[0] = static_cast<Uint8>(x * 15);
            p[1] = static_cast<Uint8>(y * 23);
            p[2] = static_cast<Uint8>((x * y * 7) & 255);
            p[3] = static_cast<Uint8>((x + y) % 3 == 0 ? 255 : 60 + 10 * x);
        }
    return engine::detail::textureFromSurface("Pattern", s);
}

// 13x9, every pixel opaque: the batch draws it without blending.
inline std::shared_ptr<engine::Texture> opaquePatternTexture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 13, 9, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + 4 * x;
            p[0] = static_cast<Uint8>(x * 19);
            p[1] = static_cast<Uint8>(255 - y * 27);
            p[2] = static_cast<Uint8>((x * y * 11) & 255);
            p[3] = 255;
        }
    return engine::detail::textureFromSurface("Opaque pattern", s);
}

}  // namespace test_pictures
