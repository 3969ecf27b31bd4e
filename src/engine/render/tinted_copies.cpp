#include "engine/render/detail/tinted_copies.h"

#include <SDL.h>

namespace engine {

void TintedCopies::begin(SDL_Renderer* renderer) {
    ++frame_;
    if (renderer != renderer_) {
        renderer_ = renderer;
        entries_ = {};
        count_ = 0;
        pixels_ = 0;
        SDL_RendererInfo info{};
        software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                    (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        return;
    }
    for (int i = count_ - 1; i >= 0; --i)
        if (frame_ - entries_[static_cast<std::size_t>(i)].lastFrame > kIdleFrames)
            evict(i);
}

void TintedCopies::evict(int index) {
    Entry& e = entries_[static_cast<std::size_t>(index)];
    SDL_DestroyTexture(e.texture);
    pixels_ -= e.pixels;
    e = entries_[static_cast<std::size_t>(count_ - 1)];
    entries_[static_cast<std::size_t>(count_ - 1)] = {};
    --count_;
}

void TintedCopies::evictOldest() {
    int oldest = 0;
    for (int i = 1; i < count_; ++i)
        if (entries_[static_cast<std::size_t>(i)].lastUse <
            entries_[static_cast<std::size_t>(oldest)].lastUse)
            oldest = i;
    evict(oldest);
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
            for (int c = 0; c < 3; ++c)
                to[x + c] = static_cast<Uint8>(from[x + c] * mod[c] / 255);
            to[x + 3] = from[x + 3];
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, tinted);
    SDL_FreeSurface(tinted);
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

SDL_Texture* TintedCopies::get(const TextureSource& source, SDL_Color tint) {
    if (!renderer_ || !software_ || !source.pixels ||
        source.pixels->format->format != SDL_PIXELFORMAT_RGBA32)
        return nullptr;
    ++clock_;
    for (int i = 0; i < count_; ++i) {
        Entry& e = entries_[static_cast<std::size_t>(i)];
        if (e.id == source.id && e.tint.r == tint.r && e.tint.g == tint.g && e.tint.b == tint.b) {
            e.lastUse = clock_;
            e.lastFrame = frame_;
            return e.texture;
        }
    }
    const std::int64_t area = static_cast<std::int64_t>(source.pixels->w) * source.pixels->h;
    if (area > kMaxPixels)
        return nullptr;
    while (count_ > 0 && (count_ == kEntries || pixels_ + area > kMaxPixels))
        evictOldest();
    SDL_Texture* texture = make(*source.pixels, tint);
    if (!texture)
        return nullptr;
    entries_[static_cast<std::size_t>(count_++)] = {source.id, tint, texture, area, clock_, frame_};
    pixels_ += area;
    return texture;
}

}  // namespace engine
