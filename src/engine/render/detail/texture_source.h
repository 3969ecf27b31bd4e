#pragma once

#include <cstdint>

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// What drawing knows of an SDL texture (kept as the texture's user data): whether every pixel
// is opaque, the picture's own pixels, from which copies at the size it is drawn are made, and
// an id that tells this texture's content from that of any texture made before it, even one
// at the same address.
struct TextureSource {
    bool opaque = false;
    SDL_Surface* pixels = nullptr;  // RGBA32, owned by the picture; null for text
    std::uint64_t id = 0;           // one per SDL texture made, never reused
};

// The id for a texture about to be made.
inline std::uint64_t newTextureSourceId() {
    static std::uint64_t last = 0;
    return ++last;
}

void setTextureSource(SDL_Texture* texture, TextureSource* source);
// nullptr for a texture that is neither a picture's nor text's (a scaled copy).
const TextureSource* textureSource(SDL_Texture* texture);

}  // namespace engine
