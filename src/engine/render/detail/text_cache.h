#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/detail/texture_source.h"
#include "engine/render/text_cache_handle.h"
#include "engine/render/text_style.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Font;

// A line (or lines) of text drawn into a texture: white glyphs with straight alpha, so vertex
// colours tint it.
struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

// Text textures keyed by (font, pixel size, alignment, text), kept across frames so that text
// that did not change is not drawn again. The number of entries is fixed; when full, the one
// used longest ago makes room. Looking up cached text allocates nothing; a handle remembered
// from an earlier look-up skips even the search.
class TextCache {
  public:
    static constexpr std::size_t kDefaultCapacity = 128;

    using Handle = TextCacheHandle;

    explicit TextCache(std::size_t capacity = kDefaultCapacity);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Textures are made on this renderer; changing it empties the cache.
    void setRenderer(SDL_Renderer* renderer);
    SDL_Renderer* renderer() const { return renderer_; }

    // The texture of the text, made on a miss. nullptr for empty text, without a renderer, or
    // when SDL_ttf cannot draw it (one error line; the failure is cached too). When `handle` is
    // given it is pointed at the entry.
    const TextTexture* get(Font& font, int pixelSize, TextAlignment alignment,
                           std::string_view text, Handle* handle = nullptr);
    // The entry a handle points at while it still holds what it held then; nullptr otherwise.
    const TextTexture* find(const Handle& handle);

    // Texts drawn so far (misses).
    std::uint64_t renderCount() const { return renders_; }
    std::size_t size() const;
    std::size_t capacity() const { return entries_.size(); }
    // Frees every texture.
    void clear();

  private:
    struct Entry {
        bool used = false;
        std::uint32_t fontId = 0;
        int pixelSize = 0;
        TextAlignment alignment = TextAlignment::Left;
        std::uint64_t hash = 0;
        std::string text;
        TextTexture result;
        // The texture's user data: drawing tells text made again at the same address by it.
        TextureSource source;
        std::uint64_t serial = 0;
        std::uint64_t lastUse = 0;
    };

    void release(Entry& entry);
    std::size_t victim() const;
    void render(Font& font, Entry& entry);

    SDL_Renderer* renderer_ = nullptr;
    std::vector<Entry> entries_;
    std::uint64_t clock_ = 0;
    // Shared by every cache, so a handle never matches an entry of another cache.
    static inline std::uint64_t nextSerial_ = 0;
    std::uint64_t renders_ = 0;
};

}  // namespace engine
