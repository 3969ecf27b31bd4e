#include "engine/render/detail/scaled_copies.h"

#include <SDL.h>

namespace engine {

void ScaledCopies::begin(SDL_Renderer* renderer) {
    ++frame_;
    if (renderer != renderer_) {
        renderer_ = renderer;
        entries_ = {};
        count_ = 0;
        pixels_ = 0;
        return;
    }
    for (int i = count_ - 1; i >= 0; --i)
        if (frame_ - entries_[static_cast<std::size_t>(i)].lastFrame > kIdleFrames)
            evict(i);
}

void ScaledCopies::evict(int index) {
    Entry& e = entries_[static_cast<std::size_t>(index)];
    SDL_DestroyTexture(e.texture);
    pixels_ -= static_cast<std::int64_t>(e.w) * e.h;
    e = entries_[static_cast<std::size_t>(count_ - 1)];
    entries_[static_cast<std::size_t>(count_ - 1)] = {};
    --count_;
}

void ScaledCopies::evictOldest() {
    int oldest = 0;
    for (int i = 1; i < count_; ++i)
        if (entries_[static_cast<std::size_t>(i)].lastUse <
            entries_[static_cast<std::size_t>(oldest)].lastUse)
            oldest = i;
    evict(oldest);
}

SDL_Texture* ScaledCopies::get(const TextureSource& source, const SDL_Rect& from, int w, int h) {
    if (!renderer_ || !source.pixels)
        return nullptr;
    ++clock_;
    for (int i = 0; i < count_; ++i) {
        Entry& e = entries_[static_cast<std::size_t>(i)];
        if (e.id == source.id && e.w == w && e.h == h && e.from.x == from.x && e.from.y == from.y &&
            e.from.w == from.w && e.from.h == from.h) {
            e.lastUse = clock_;
            e.lastFrame = frame_;
            return e.texture;
        }
    }
    const std::int64_t area = static_cast<std::int64_t>(w) * h;
    if (area > kMaxPixels)
        return nullptr;
    while (count_ > 0 && (count_ == kEntries || pixels_ + area > kMaxPixels))
        evictOldest();
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!scaled)
        return nullptr;
    SDL_Rect region = from;
    SDL_Texture* texture = nullptr;
    if (SDL_SoftStretchLinear(source.pixels, &region, scaled, nullptr) == 0)
        texture = SDL_CreateTextureFromSurface(renderer_, scaled);
    SDL_FreeSurface(scaled);
    if (!texture)
        return nullptr;
    entries_[static_cast<std::size_t>(count_++)] = {source.id, from, w, h, texture, clock_, frame_};
    pixels_ += area;
    return texture;
}

}  // namespace engine
