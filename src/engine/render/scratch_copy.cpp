#include "engine/render/detail/scratch_copy.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

ScratchCopy::~ScratchCopy() {
    // The textures go with their renderer, which may already be gone.
    for (Slot& slot : slots_)
        if (slot.pixels)
            SDL_FreeSurface(slot.pixels);
}

void ScratchCopy::release(Slot& slot) {
    if (slot.pixels)
        SDL_FreeSurface(slot.pixels);
    if (slot.texture)
        SDL_DestroyTexture(slot.texture);
    slot = {};
}

void ScratchCopy::begin(SDL_Renderer* renderer) {
    if (renderer == renderer_)
        return;
    for (Slot& slot : slots_) {
        slot.texture = nullptr;  // went, or goes, with the renderer it was made on
        release(slot);
    }
    renderer_ = renderer;
}

std::int64_t ScratchCopy::pixels() const {
    std::int64_t total = 0;
    for (const Slot& slot : slots_)
        total += static_cast<std::int64_t>(slot.width) * slot.height;
    return total;
}

bool ScratchCopy::grow(Slot& slot, int w, int h) {
    if (slot.texture && w <= slot.width && h <= slot.height)
        return true;
    // With room to spare, so that a picture growing a pixel a frame does not remake it each
    // frame; without, when that would not fit.
    const std::int64_t others = pixels() - static_cast<std::int64_t>(slot.width) * slot.height;
    auto roomy = [](int need, int had) { return (std::max(need, had) * 5 / 4 + 63) / 64 * 64; };
    int width = roomy(w, slot.width);
    int height = roomy(h, slot.height);
    if (others + static_cast<std::int64_t>(width) * height > kMaxPixels) {
        width = std::max(w, slot.width);
        height = std::max(h, slot.height);
    }
    if (others + static_cast<std::int64_t>(width) * height > kMaxPixels)
        return false;
    release(slot);
    // The format SDL gives a texture made from a picture's RGBA32 pixels, so a copy from here
    // blends as a copy from a picture's copy does.
    slot.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
    if (!slot.texture)
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(slot.texture, nullptr, &pixels, &pitch) != 0) {
        release(slot);
        return false;
    }
    SDL_UnlockTexture(slot.texture);
    slot.pixels = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                     SDL_PIXELFORMAT_RGBA32);
    if (!slot.pixels) {
        release(slot);
        return false;
    }
    slot.width = width;
    slot.height = height;
    return true;
}

bool ScratchCopy::draw(const TextureSource& source, const SDL_Rect& from, int w, int h,
                       const SDL_FRect& place, SDL_BlendMode mode, SDL_Color color) {
    if (!renderer_ || !source.pixels || w <= 0 || h <= 0)
        return false;
    Slot& slot = slots_[static_cast<std::size_t>(ScaledCopies::way(mode, color))];
    if (!grow(slot, w, h))
        return false;
    // Locking has the renderer draw what it still holds from this texture first; the texture
    // keeps its pixels where they were, so the surface over them stays true.
    const SDL_Rect part{0, 0, w, h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(slot.texture, &part, &pixels, &pitch) != 0)
        return false;
    SDL_Rect region = from;
    SDL_Rect into = part;
    const bool stretched = pixels == slot.pixels->pixels && pitch == slot.pixels->pitch &&
                           SDL_SoftStretchLinear(source.pixels, &region, slot.pixels, &into) == 0;
    SDL_UnlockTexture(slot.texture);
    if (!stretched)
        return false;
    SDL_SetTextureBlendMode(slot.texture, mode);
    SDL_SetTextureColorMod(slot.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(slot.texture, color.a);
    return SDL_RenderCopyF(renderer_, slot.texture, &part, &place) == 0;
}

}  // namespace engine
