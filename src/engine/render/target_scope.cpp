/*
 * Points an SDL renderer at another target for as long as the object lives. The constructor saves
 * the target, viewport, clip and draw state before switching, and the destructor puts them back.
 */
#include "engine/render/detail/target_scope.h"

namespace engine {

TargetScope::TargetScope(SDL_Renderer* renderer, SDL_Texture* texture) : renderer_(renderer) {
    previous_ = SDL_GetRenderTarget(renderer_);
    SDL_RenderGetViewport(renderer_, &viewport_);
    clipped_ = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_, &clip_);
    SDL_GetRenderDrawBlendMode(renderer_, &blend_);
    SDL_GetRenderDrawColor(renderer_, &color_.r, &color_.g, &color_.b, &color_.a);
    active_ = SDL_SetRenderTarget(renderer_, texture) == 0;
}

TargetScope::~TargetScope() {
    if (active_) {
        // The target goes first: switching it makes SDL change the viewport and clip, so restoring
        // those earlier would be undone.
        SDL_SetRenderTarget(renderer_, previous_);
        SDL_RenderSetViewport(renderer_, &viewport_);
        SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
    }
    SDL_SetRenderDrawBlendMode(renderer_, blend_);
    SDL_SetRenderDrawColor(renderer_, color_.r, color_.g, color_.b, color_.a);
}

}  // namespace engine
