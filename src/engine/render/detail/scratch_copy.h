#pragma once

#include <SDL_render.h>

#include <array>
#include <cstdint>

#include "engine/render/detail/scaled_copies.h"
#include "engine/render/detail/texture_source.h"

struct SDL_Surface;

namespace engine {

// Textures, reused, that a picture is stretched into for a single draw: for a picture whose
// drawn size keeps changing (a pulsing title), where a copy kept for each size would be made
// and dropped every frame. They give the pixels of SDL's own scaled copy without the temporary
// surface SDL makes for each draw. There is one texture for each way of drawing (blend mode,
// tinted or not, fading or not): SDL works out again how to copy a texture, allocating, each
// time its blend mode changes. Each grows, with room to spare, to the largest size asked of
// it, all within kMaxPixels, and allocates nothing after that.
class ScratchCopy {
  public:
    static constexpr std::int64_t kMaxPixels = 2 * 1920 * 1080;

    ScratchCopy() = default;
    ~ScratchCopy();
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;

    // Draws on `renderer` from now on; textures made on another one are forgotten (that
    // renderer frees them).
    void begin(SDL_Renderer* renderer);
    // Copies `source`'s rectangle `from`, stretched to w x h, to `place` on the renderer, as the
    // renderer copies a rectangle it found in triangles: blended by `mode`, modulated by
    // `color`. False when it cannot (too large, or SDL refuses); nothing is drawn then.
    bool draw(const TextureSource& source, const SDL_Rect& from, int w, int h,
              const SDL_FRect& place, SDL_BlendMode mode, SDL_Color color);
    std::int64_t pixels() const;

  private:
    struct Slot {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // over the texture's own pixels
        int width = 0;
        int height = 0;
    };
    static constexpr int kSlots = ScaledCopies::kWays;

    bool grow(Slot& slot, int w, int h);
    void release(Slot& slot);

    SDL_Renderer* renderer_ = nullptr;
    std::array<Slot, kSlots> slots_{};
};

}  // namespace engine
