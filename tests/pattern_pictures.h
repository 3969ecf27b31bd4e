// For tests that compare drawing byte for byte: small pictures whose every pixel differs (a texel
// out of place, a filter sampled elsewhere or a channel rounded another way shows), and the
// drawn screen read back.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/detail/display.h"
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

// The whole screen `display` has drawn, as RGBA32 bytes.
inline std::vector<Uint8> screenPixels(engine::Display& display) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(display.renderer(), &w, &h);
    std::vector<Uint8> pixels(static_cast<std::size_t>(w) * h * 4);
    SDL_RenderReadPixels(display.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    return pixels;
}

}  // namespace test_pictures
