#include "engine/render/detail/mirrored_copies.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/render/detail/target_scope.h"

namespace engine {

void MirroredCopies::begin(SDL_Renderer* renderer) {
    ++frame_;
    if (renderer != renderer_) {
        renderer_ = renderer;
        entries_ = {};
        count_ = 0;
        pixels_ = 0;
        SDL_RendererInfo info{};
        software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                    (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                    (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        return;
    }
    for (int i = count_ - 1; i >= 0; --i)
        if (frame_ - entries_[static_cast<std::size_t>(i)].lastFrame > kIdleFrames)
            evict(i);
}

void MirroredCopies::evict(int index) {
    Entry& e = entries_[static_cast<std::size_t>(index)];
    SDL_DestroyTexture(e.texture);
    pixels_ -= e.pixels;
    e = entries_[static_cast<std::size_t>(count_ - 1)];
    entries_[static_cast<std::size_t>(count_ - 1)] = {};
    --count_;
}

void MirroredCopies::evictOldest() {
    int oldest = 0;
    for (int i = 1; i < count_; ++i)
        if (entries_[static_cast<std::size_t>(i)].lastUse <
            entries_[static_cast<std::size_t>(oldest)].lastUse)
            oldest = i;
    evict(oldest);
}

SDL_Texture* MirroredCopies::make(SDL_Texture* texture, const Copy& copy, int w, int h) {
    // SDL flips the picture's own pixels when it copies all of them at their size, and makes
    // an ARGB8888 copy to flip otherwise; the copy here keeps the format SDL blends from.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    int textureWidth = 0;
    int textureHeight = 0;
    Uint32 own = 0;
    SDL_QueryTexture(texture, &own, nullptr, &textureWidth, &textureHeight);
    const bool whole = copy.from.x == 0 && copy.from.y == 0 && copy.from.w == textureWidth &&
                       copy.from.h == textureHeight;
    if (whole && static_cast<int>(copy.to.w) == copy.from.w &&
        static_cast<int>(copy.to.h) == copy.from.h && SDL_BITSPERPIXEL(own) == 32 &&
        SDL_PIXELLAYOUT(own) == SDL_PACKEDLAYOUT_8888 && SDL_ISPIXELFORMAT_ALPHA(own))
        format = own;
    SDL_Texture* made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made)
        return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    Uint8 r = 255;
    Uint8 g = 255;
    Uint8 b = 255;
    Uint8 a = 255;
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    bool drawn = false;
    {
        TargetScope scope(renderer_, made);
        if (scope.active()) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            // Unblended, SDL puts its flipped surface's own pixels down; moved by whole pixels
            // the copy keeps the same size, centre and pixels.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            const SDL_FRect to{static_cast<float>(kMargin) + (copy.to.x - std::floor(copy.to.x)),
                               static_cast<float>(kMargin) + (copy.to.y - std::floor(copy.to.y)),
                               copy.to.w, copy.to.h};
            drawn = SDL_RenderCopyExF(renderer_, texture, &copy.from, &to, 0.0, nullptr,
                                      copy.flip) == 0;
            SDL_SetTextureBlendMode(texture, mode);
            SDL_SetTextureColorMod(texture, r, g, b);
            SDL_SetTextureAlphaMod(texture, a);
        }
    }
    if (!drawn) {
        SDL_DestroyTexture(made);
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    return made;
}

bool MirroredCopies::draw(SDL_Texture* texture, const TextureSource& source, const Copy& copy,
                          SDL_Color color) {
    if (!software_ || !texture || copy.flip == SDL_FLIP_NONE || !(copy.to.x >= 0.0f) ||
        !(copy.to.y >= 0.0f) || !(copy.to.w >= 1.0f) || !(copy.to.h >= 1.0f) ||
        copy.to.w > 4096.0f || copy.to.h > 4096.0f)
        return false;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &mode);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    if (mode != SDL_BLENDMODE_BLEND || scaleX != 1.0f || scaleY != 1.0f)
        return false;
    ++clock_;
    SDL_Texture* kept = nullptr;
    for (int i = 0; i < count_ && !kept; ++i) {
        Entry& e = entries_[static_cast<std::size_t>(i)];
        if (e.id == source.id && e.flip == copy.flip && e.w == copy.to.w && e.h == copy.to.h &&
            std::memcmp(&e.from, &copy.from, sizeof e.from) == 0) {
            e.lastUse = clock_;
            e.lastFrame = frame_;
            kept = e.texture;
        }
    }
    const int w = static_cast<int>(copy.to.w) + 2 * kMargin;
    const int h = static_cast<int>(copy.to.h) + 2 * kMargin;
    if (!kept) {
        const std::int64_t area = static_cast<std::int64_t>(w) * h;
        if (area > kMaxPixels)
            return false;
        while (count_ > 0 && (count_ == kEntries || pixels_ + area > kMaxPixels))
            evictOldest();
        kept = make(texture, copy, w, h);
        if (!kept)
            return false;
        entries_[static_cast<std::size_t>(count_++)] = {
            source.id, copy.from, copy.flip, copy.to.w, copy.to.h, kept, area, clock_, frame_};
        pixels_ += area;
    }
    SDL_SetTextureColorMod(kept, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(kept, color.a);
    const SDL_Rect place{static_cast<int>(copy.to.x) - kMargin,
                         static_cast<int>(copy.to.y) - kMargin, w, h};
    return SDL_RenderCopy(renderer_, kept, nullptr, &place) == 0;
}

}  // namespace engine
