#pragma once

#include <SDL_render.h>

namespace engine {

// Draws on `texture` for as long as it lives, then puts back the target, viewport, clip
// rectangle and draw colour and blend mode the renderer had (switching targets resets the
// viewport and clip, and drawing there changes the draw state). Allocates nothing.
class TargetScope {
  public:
    TargetScope(SDL_Renderer* renderer, SDL_Texture* texture);
    ~TargetScope();
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

    bool active() const { return active_; }

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* previous_ = nullptr;
    SDL_Rect viewport_{};
    SDL_Rect clip_{};
    bool clipped_ = false;
    SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
    SDL_Color color_{};
    bool active_ = false;
};

}  // namespace engine
