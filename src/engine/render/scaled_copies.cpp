/*
 * Keeps textures that hold a region of a source picture already stretched to a given size, keyed
 * by source id, region, size and way. settled reports whether a key has been asked about over
 * enough consecutive frames, find only looks for a copy, and get makes one when none is kept.
 * begin must run once a frame, since frame_ is the clock that settled measures by.
 */
#include "engine/render/detail/scaled_copies.h"

#include <SDL.h>

namespace engine {

void ScaledCopies::begin(SDL_Renderer* renderer) {
    ++frame_;
    if (kept_.begin(renderer, kIdleFrames))
        watched_ = {};
}

SDL_Texture* ScaledCopies::find(const TextureSource& source, const SDL_Rect& from, int w, int h,
                                int way) {
    if (!kept_.renderer() || !source.pixels)
        return nullptr;
    return kept_.find({source.id, from, w, h, way});
}

bool ScaledCopies::settled(const TextureSource& source, const SDL_Rect& from, int w, int h,
                           int way) {
    // Followed by size too: one rectangle drawn at two sizes a frame (a tile of an atlas laid
    // at two widths) settles at both, and one whose size keeps changing settles at none.
    const Key key{source.id, from, w, h, way};
    // The search ends on the matching slot or, failing that, on the one asked about longest ago.
    Watched* slot = &watched_[0];
    for (Watched& e : watched_) {
        if (e.key == key) {
            slot = &e;
            break;
        }
        if (e.lastFrame < slot->lastFrame)
            slot = &e;
    }
    // A new key, or one that missed a frame, starts its count again. Asked about in frames 10, 11
    // and 12, a key keeps since at 10, and the last call compares 2 with kSettleFrames.
    if (!(slot->key == key) || slot->lastFrame + 1 < frame_)
        *slot = {key, frame_, frame_};
    slot->lastFrame = frame_;
    return frame_ - slot->since >= kSettleFrames;
}

SDL_Texture* ScaledCopies::get(const TextureSource& source, const SDL_Rect& from, int w, int h,
                               int way) {
    if (SDL_Texture* kept = find(source, from, w, h, way))
        return kept;
    if (!kept_.renderer() || !source.pixels)
        return nullptr;
    const std::int64_t area = static_cast<std::int64_t>(w) * h;
    if (!kept_.makeRoom(area, kMaxPixels))
        return nullptr;
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!scaled)
        return nullptr;
    SDL_Rect region = from;
    SDL_Texture* texture = nullptr;
    if (SDL_SoftStretchLinear(source.pixels, &region, scaled, nullptr) == 0)
        texture = SDL_CreateTextureFromSurface(kept_.renderer(), scaled);
    SDL_FreeSurface(scaled);
    if (!texture)
        return nullptr;
    kept_.add({source.id, from, w, h, way}, texture, area);
    return texture;
}

}  // namespace engine
