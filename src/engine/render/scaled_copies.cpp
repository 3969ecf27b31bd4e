#include "engine/render/detail/scaled_copies.h"

#include <SDL.h>

namespace engine {

void ScaledCopies::begin(SDL_Renderer* renderer) {
    ++frame_;
    if (renderer != renderer_) {
        renderer_ = renderer;
        entries_ = {};
        watched_ = {};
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

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

SDL_Texture* ScaledCopies::find(const TextureSource& source, const SDL_Rect& from, int w, int h,
                                int way) {
    if (!renderer_ || !source.pixels)
        return nullptr;
    ++clock_;
    for (int i = 0; i < count_; ++i) {
        Entry& e = entries_[static_cast<std::size_t>(i)];
        if (e.id == source.id && e.w == w && e.h == h && e.way == way && sameRect(e.from, from)) {
            e.lastUse = clock_;
            e.lastFrame = frame_;
            return e.texture;
        }
    }
    return nullptr;
}

bool ScaledCopies::settled(const TextureSource& source, const SDL_Rect& from, int w, int h,
                           int way) {
    // Followed by size too: one rectangle drawn at two sizes a frame (a tile of an atlas laid
    // at two widths) settles at both, and one whose size keeps changing settles at none.
    Watched* slot = &watched_[0];
    for (Watched& e : watched_) {
        if (e.id == source.id && sameRect(e.from, from) && e.w == w && e.h == h && e.way == way) {
            slot = &e;
            break;
        }
        if (e.lastFrame < slot->lastFrame)
            slot = &e;
    }
    if (slot->id != source.id || !sameRect(slot->from, from) || slot->w != w || slot->h != h ||
        slot->way != way || slot->lastFrame + 1 < frame_)
        *slot = {source.id, from, w, h, way, frame_, frame_};
    slot->lastFrame = frame_;
    return frame_ - slot->since >= kSettleFrames;
}

SDL_Texture* ScaledCopies::get(const TextureSource& source, const SDL_Rect& from, int w, int h,
                               int way) {
    if (SDL_Texture* kept = find(source, from, w, h, way))
        return kept;
    if (!renderer_ || !source.pixels)
        return nullptr;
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
    entries_[static_cast<std::size_t>(count_++)] = {source.id, from,    w,      h,
                                                    way,       texture, clock_, frame_};
    pixels_ += area;
    return texture;
}

}  // namespace engine
