#pragma once

#include <SDL_render.h>

#include <array>
#include <cstdint>

#include "engine/render/detail/kept_textures.h"
#include "engine/render/detail/texture_source.h"

namespace engine {

// Mirrored pictures made once. SDL's software renderer copies an upright rectangle whose
// texture coordinates run backwards as a flipped copy, and makes one for every draw through
// surfaces of its own (a clone, a scaled one, a flipped one: 13 heap calls). Here SDL draws
// that flip once, unblended and untinted, into a texture of its own with a clear margin
// round it (its pixels are then exactly those of SDL's flipped surface, at the same place);
// each draw blends that texture onto the target 1:1 with the draw's tint, as SDL blends its
// surface. Copies are kept by picture, source rectangle, flip and drawn size, within a number
// and a pixel budget (the least recently drawn goes first); one not drawn for kIdleFrames
// frames is let go. Only blended copies go this way: SDL draws an unblended one by other
// steps.
class MirroredCopies {
  public:
    static constexpr int kEntries = 32;
    static constexpr std::int64_t kMaxPixels = 1920 * 1080;
    static constexpr std::uint64_t kIdleFrames = 300;
    // Clear pixels round the flipped picture, so its place stays within the copy.
    static constexpr int kMargin = 2;

    // What SDL is asked to copy: the source rectangle, the flip and where to.
    struct Copy {
        SDL_Rect from{};
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_FRect to{};
    };

    MirroredCopies() = default;
    ~MirroredCopies() = default;  // the renderer frees its textures
    MirroredCopies(const MirroredCopies&) = delete;
    MirroredCopies& operator=(const MirroredCopies&) = delete;

    // Starts a frame on `renderer`; copies made on another renderer are forgotten, and copies
    // idle for kIdleFrames frames are freed.
    void begin(SDL_Renderer* renderer);
    // Draws `texture` (the picture `source`) as SDL would copy it with `copy`, blended and
    // modulated by `color`. False when it cannot go this way (nothing is drawn then).
    bool draw(SDL_Texture* texture, const TextureSource& source, const Copy& copy, SDL_Color color);
    int size() const { return kept_.size(); }

  private:
    struct Key {
        std::uint64_t id = 0;
        SDL_Rect from{};
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        float w = 0.0f;
        float h = 0.0f;
        bool operator==(const Key& o) const {
            return id == o.id && from.x == o.from.x && from.y == o.from.y && from.w == o.from.w &&
                   from.h == o.from.h && flip == o.flip && w == o.w && h == o.h;
        }
    };
    SDL_Texture* make(SDL_Texture* texture, const Copy& copy, int w, int h);

    bool software_ = false;
    KeptTextures<Key, kEntries> kept_;
};

}  // namespace engine
