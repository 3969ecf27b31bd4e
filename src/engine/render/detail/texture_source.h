#pragma once

#include <cstdint>

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// What drawing knows of a picture's SDL texture (kept as the texture's user data): whether
// every pixel is opaque, and the picture's own pixels, from which copies at the size it is
// drawn are made.
struct TextureSource {
    bool opaque = false;
    SDL_Surface* pixels = nullptr;  // RGBA32, owned by the picture
    std::uint64_t id = 0;           // one per SDL texture made, never reused
};

void setTextureSource(SDL_Texture* texture, TextureSource* source);
// nullptr for a texture that is not a picture's (text, a scaled copy).
const TextureSource* textureSource(SDL_Texture* texture);

}  // namespace engine
