#pragma once

#include <SDL_render.h>

#include <cstdint>

#include "engine/render/detail/kept_textures.h"
#include "engine/render/detail/texture_source.h"

namespace engine {

// Opaque pictures tinted once. SDL's software renderer rasterises a triangle of a tinted
// picture through its general per-pixel path (every texel decoded, modulated and encoded
// again), and an untinted one of the same format through a plain copying loop. A copy whose
// pixels were modulated once as SDL modulates them (each colour channel times the tint's,
// divided by 255; alpha untouched) and drawn untinted gives the same pixels for a fraction of
// the work: the course's ground, drawn in its theme's colours, is most of a play frame.
// Copies are kept by picture and tint, within a number and a pixel budget (the least recently
// drawn goes first); one not drawn for kIdleFrames frames is let go; a lookup allocates
// nothing. Only for the software renderer: a GPU modulates for free.
class TintedCopies {
  public:
    static constexpr int kEntries = 16;
    // Four 1024x1024 pictures; the course's tiles share one atlas in four tints.
    static constexpr std::int64_t kMaxPixels = 4 * 1024 * 1024;
    static constexpr std::uint64_t kIdleFrames = 300;

    TintedCopies() = default;
    ~TintedCopies() = default;  // the renderer frees its textures
    TintedCopies(const TintedCopies&) = delete;
    TintedCopies& operator=(const TintedCopies&) = delete;

    // Starts a frame on `renderer`; copies made on another renderer are forgotten (it frees
    // them itself), and copies idle for kIdleFrames frames are freed.
    void begin(SDL_Renderer* renderer);
    // `source`'s pixels modulated by `tint` (its alpha is not used), made on first use, drawn
    // without blending; nullptr when this renderer does not go this way, the picture has no
    // pixels of its own, or the copy cannot be made or would not fit the budget.
    SDL_Texture* get(const TextureSource& source, SDL_Color tint);
    int size() const { return kept_.size(); }

  private:
    struct Key {
        std::uint64_t id = 0;
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        bool operator==(const Key&) const = default;
    };
    SDL_Texture* make(const SDL_Surface& pixels, SDL_Color tint);

    bool software_ = false;
    KeptTextures<Key, kEntries> kept_;
};

}  // namespace engine
