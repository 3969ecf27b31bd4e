#pragma once

#include <SDL_render.h>
#include <SDL_surface.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/render/font.h"
#include "engine/render/texture.h"

namespace engine {
namespace detail {

// The SDL side of textures and fonts, kept out of their public headers: the drawing code (and
// the engine's tests) reach it through these.
struct TextureAccess {
    static std::shared_ptr<Texture> fromSurface(std::string name, SDL_Surface* surface) {
        return Texture::fromSurface(std::move(name), surface);
    }
    // Keeps an RGBA32 surface as it is; a null one gives a texture without pixels.
    static std::shared_ptr<Texture> adopt(std::string name, SDL_Surface* rgbaSurface) {
        return std::shared_ptr<Texture>(new Texture(std::move(name), rgbaSurface));
    }
    static SDL_Texture* sdlTexture(Texture& texture) { return texture.sdlTexture(); }
};

struct FontAccess {
    static TTF_Font* atSize(Font& font, int pixelSize) { return font.atSize(pixelSize); }
};

// A texture of the surface's pixels: takes the surface (any format; kept as RGBA32). nullptr
// for a null surface, or with an error line when it cannot be converted.
inline std::shared_ptr<Texture> textureFromSurface(std::string name, SDL_Surface* surface) {
    return TextureAccess::fromSurface(std::move(name), surface);
}

// The SDL texture for the current render device; made on first use, nullptr without a device
// or when SDL refuses (one error line).
inline SDL_Texture* sdlTexture(Texture& texture) {
    return TextureAccess::sdlTexture(texture);
}

// The face at `pixelSize` (clamped to 1..512); nullptr with one error line when SDL_ttf cannot
// open it.
inline TTF_Font* fontFace(Font& font, int pixelSize) {
    return FontAccess::atSize(font, pixelSize);
}

}  // namespace detail
}  // namespace engine
