/*
 * Saves SDL's software renderer from flipping the same picture again and again by keeping flipped
 * copies as textures. begin() comes first: it readies the store for the renderer and finds out
 * whether the copies can be used at all. draw() then refuses what does not suit a copy, looks for
 * a kept one, has make() render it if there is none, and tints and places it. When draw() returns
 * false, the picture was not drawn here and is left to the caller.
 */
#include "engine/render/detail/mirrored_copies.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/detail/target_scope.h"

namespace engine {

void MirroredCopies::begin(SDL_Renderer* renderer) {
    if (!kept_.begin(renderer, kIdleFrames))
        return;
    SDL_RendererInfo info{};
    // Target textures are needed because make() draws into one. A null renderer gives false, and
    // draw() then refuses everything.
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

SDL_Texture* MirroredCopies::make(SDL_Texture* texture, const Copy& copy, int w, int h) {
    // SDL flips the picture's own pixels when it copies all of them at their size, and makes
    // an ARGB8888 copy to flip otherwise; the copy here keeps the format SDL blends from.
    SDL_Renderer* renderer = kept_.renderer();
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    int textureWidth = 0;
    int textureHeight = 0;
    Uint32 own = 0;
    SDL_QueryTexture(texture, &own, nullptr, &textureWidth, &textureHeight);
    // The picture's own format is kept only for a whole picture at its own size in a packed 32-bit
    // format with alpha. The casts drop fractions: a 64 by 32 picture drawn at 64.5 by 32 still
    // counts, at 65 by 32 it does not.
    const bool whole = copy.from.x == 0 && copy.from.y == 0 && copy.from.w == textureWidth &&
                       copy.from.h == textureHeight;
    if (whole && static_cast<int>(copy.to.w) == copy.from.w &&
        static_cast<int>(copy.to.h) == copy.from.h && SDL_BITSPERPIXEL(own) == 32 &&
        SDL_PIXELLAYOUT(own) == SDL_PACKEDLAYOUT_8888 && SDL_ISPIXELFORMAT_ALPHA(own))
        format = own;
    SDL_Texture* made = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made)
        return nullptr;
    // The picture's blend mode and tint are changed for the copying below and put back afterwards,
    // since other draws use the same texture. These starting values stand if a query fails.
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
        // The inner block ends the scope before the new texture is destroyed or drawn from, which
        // must not happen while it is the render target.
        TargetScope scope(renderer, made);
        if (scope.active()) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            // A new target texture has undefined content, so it is cleared to transparent; the
            // margin around the picture then adds nothing when blended.
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            // Unblended, SDL puts its flipped surface's own pixels down; moved by whole pixels
            // the copy keeps the same size, centre and pixels.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            // Copied without tint, so that one copy serves every colour draw() is asked for.
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            const SDL_FRect to{static_cast<float>(kMargin) + (copy.to.x - std::floor(copy.to.x)),
                               static_cast<float>(kMargin) + (copy.to.y - std::floor(copy.to.y)),
                               copy.to.w, copy.to.h};
            drawn =
                SDL_RenderCopyExF(renderer, texture, &copy.from, &to, 0.0, nullptr, copy.flip) == 0;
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
    // Written as negated comparisons so that NaN is refused too. Negative positions are refused
    // because casting and floor() part ways below zero: -0.5 casts to 0 but floors to -1.
    if (!software_ || !texture || copy.flip == SDL_FLIP_NONE || !(copy.to.x >= 0.0f) ||
        !(copy.to.y >= 0.0f) || !(copy.to.w >= 1.0f) || !(copy.to.h >= 1.0f) ||
        copy.to.w > 4096.0f || copy.to.h > 4096.0f)
        return false;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &mode);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(kept_.renderer(), &scaleX, &scaleY);
    // The copy is always blended normally and placed in unscaled pixels, so any other blend mode
    // or scale is refused.
    if (mode != SDL_BLENDMODE_BLEND || scaleX != 1.0f || scaleY != 1.0f)
        return false;
    const Key key{source.id, copy.from, copy.flip, copy.to.w, copy.to.h};
    SDL_Texture* kept = kept_.find(key);
    const int w = static_cast<int>(copy.to.w) + 2 * kMargin;
    const int h = static_cast<int>(copy.to.h) + 2 * kMargin;
    if (!kept) {
        // Widened before multiplying, and counted with the margins. The same figure goes to
        // makeRoom() and add(), so what is reserved matches what is recorded.
        const std::int64_t area = static_cast<std::int64_t>(w) * h;
        if (!kept_.makeRoom(area, kMaxPixels))
            return false;
        kept = make(texture, copy, w, h);
        if (!kept)
            return false;
        kept_.add(key, kept, area);
    }
    // Set on every draw, because the copy still carries the tint of its last use.
    SDL_SetTextureColorMod(kept, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(kept, color.a);
    const SDL_Rect place{static_cast<int>(copy.to.x) - kMargin,
                         static_cast<int>(copy.to.y) - kMargin, w, h};
    return SDL_RenderCopy(kept_.renderer(), kept, nullptr, &place) == 0;
}

}  // namespace engine
