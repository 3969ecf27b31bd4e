#pragma once

#include <SDL_render.h>

#include <array>
#include <cstdint>

#include "engine/render/detail/kept_textures.h"
#include "engine/render/detail/texture_source.h"

namespace engine {

// Pictures at the size they are drawn. SDL's software renderer copies a blended or tinted
// picture drawn at another size than its texture through a temporary surface, made, scaled
// and freed on every draw; a copy scaled once with the same filter (SDL_SoftStretchLinear)
// and drawn 1:1 gives the same pixels without it. Copies are kept for the most recently drawn
// rectangles and sizes, within a number and a pixel budget (the least recently drawn goes first),
// and one not drawn for kIdleFrames frames is let go; looking one up allocates nothing.
class ScaledCopies {
  public:
    static constexpr int kEntries = 96;
    // Two 1920x1080 screens (16 MiB): what the busiest screen, the social overlay, draws.
    static constexpr std::int64_t kMaxPixels = 2 * 1920 * 1080;
    static constexpr std::uint64_t kIdleFrames = 300;
    // A picture's rectangle drawn at one size in frames running (this many after the first)
    // is worth a copy; one whose size changes every frame goes through a scratch copy instead
    // (see ScratchCopy).
    static constexpr std::uint64_t kSettleFrames = 1;
    static constexpr int kWatched = 64;

    ScaledCopies() = default;
    ~ScaledCopies() = default;  // the renderer frees its textures
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // Starts a frame on `renderer`; copies made on another renderer are forgotten (it frees
    // them itself), and copies idle for kIdleFrames frames are freed.
    void begin(SDL_Renderer* renderer);
    // The texture of `source`'s rectangle `from` scaled to w x h, made on first use (the caller
    // sets its blend mode to the picture's); nullptr when it cannot be made or would not fit
    // the budget.
    SDL_Texture* get(const TextureSource& source, const SDL_Rect& from, int w, int h, int way = 0);
    // The copy when one is kept; nullptr otherwise. Allocates nothing.
    SDL_Texture* find(const TextureSource& source, const SDL_Rect& from, int w, int h, int way = 0);
    // Notes that `source`'s rectangle `from` is drawn at w x h this frame, and says whether it
    // was drawn at that size in each of the kSettleFrames frames before too (the last kWatched
    // rectangles and sizes drawn are followed).
    bool settled(const TextureSource& source, const SDL_Rect& from, int w, int h, int way = 0);
    // The way a copy is drawn, of kWays: blend mode, tinted or not, fading or not. A copy is
    // kept for each way it is drawn in: SDL works out a texture's blit again, allocating, when
    // its blend mode changes (tint and fade are kept apart alike).
    static constexpr int kWays = 8;
    static int way(SDL_BlendMode mode, SDL_Color color) {
        const bool tinted = color.r != 255 || color.g != 255 || color.b != 255;
        return (mode == SDL_BLENDMODE_NONE ? 0 : 4) + (tinted ? 2 : 0) + (color.a != 255 ? 1 : 0);
    }
    int size() const { return kept_.size(); }

  private:
    struct Key {
        std::uint64_t id = 0;
        SDL_Rect from{};
        int w = 0;
        int h = 0;
        int way = 0;
        bool operator==(const Key& o) const {
            return id == o.id && from.x == o.from.x && from.y == o.from.y && from.w == o.from.w &&
                   from.h == o.from.h && w == o.w && h == o.h && way == o.way;
        }
    };
    struct Watched {
        Key key;
        std::uint64_t since = 0;
        std::uint64_t lastFrame = 0;
    };

    KeptTextures<Key, kEntries> kept_;
    std::array<Watched, kWatched> watched_{};
    std::uint64_t frame_ = 0;
};

}  // namespace engine
