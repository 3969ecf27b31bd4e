/*
 * Keeps rendered texts as SDL textures in a fixed number of slots, so a text is rasterised again
 * only after its slot was given to another. A caller first tries find() with the handle from an
 * earlier get(), which costs one index; get() searches all slots and renders on a miss. Both stamp
 * the entry from a shared clock, and that stamp decides which entry is replaced when the slots are
 * full. Returned pointers lead into an entry, so they hold only until that slot is released or
 * reused.
 */
#include "engine/render/detail/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/log.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/font.h"

namespace engine {
namespace {

std::uint64_t hashText(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

int wrappedAlign(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}

}  // namespace

// At least one slot, because victim() must have an entry to return.
TextCache::TextCache(std::size_t capacity) : entries_(capacity == 0 ? 1 : capacity) {}

TextCache::~TextCache() {
    clear();
}

void TextCache::setRenderer(SDL_Renderer* renderer) {
    if (renderer == renderer_)
        return;
    // The textures belong to the old renderer, so they have to go while it still exists.
    clear();
    renderer_ = renderer;
}

std::size_t TextCache::size() const {
    std::size_t n = 0;
    for (const Entry& e : entries_)
        n += e.used ? 1 : 0;
    return n;
}

void TextCache::release(Entry& entry) {
    if (entry.result.texture)
        SDL_DestroyTexture(entry.result.texture);
    entry.result = {};
    entry.used = false;
}

void TextCache::clear() {
    for (Entry& e : entries_)
        release(e);
}

// Picks the slot to fill: the first free one, else the one used longest ago. With stamps 7, 3 and
// 9 in full slots it returns slot 1.
std::size_t TextCache::victim() const {
    std::size_t best = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].used)
            return i;
        if (entries_[i].lastUse < entries_[best].lastUse)
            best = i;
    }
    return best;
}

const TextTexture* TextCache::find(const Handle& handle) {
    if (handle.slot >= entries_.size())
        return nullptr;
    Entry& e = entries_[handle.slot];
    // The serial differs once the slot has been refilled, so an old handle misses instead of
    // showing another text. A default handle already failed the range check above.
    if (!e.used || e.serial != handle.serial)
        return nullptr;
    e.lastUse = ++clock_;
    return e.result.texture ? &e.result : nullptr;
}

const TextTexture* TextCache::get(Font& font, int pixelSize, TextAlignment alignment,
                                  std::string_view text, Handle* handle) {
    if (text.empty() || !renderer_)
        return nullptr;
    const std::uint64_t hash = hashText(text);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // The hash rules out most entries cheaply; the text comparison at the end settles
        // collisions.
        if (e.used && e.hash == hash && e.fontId == font.id() && e.pixelSize == pixelSize &&
            e.alignment == alignment && e.text == text) {
            e.lastUse = ++clock_;
            if (handle)
                *handle = {static_cast<std::uint32_t>(i), e.serial};
            return e.result.texture ? &e.result : nullptr;
        }
    }
    std::size_t slot = victim();
    Entry& e = entries_[slot];
    release(e);
    e.used = true;
    e.fontId = font.id();
    e.pixelSize = pixelSize;
    e.alignment = alignment;
    e.hash = hash;
    e.text.assign(text);
    e.serial = ++nextSerial_;
    e.lastUse = ++clock_;
    // When rendering fails the entry stays in use without a texture, so asking again returns null
    // without another attempt or error line until the slot is reused.
    render(font, e);
    if (handle)
        *handle = {static_cast<std::uint32_t>(slot), e.serial};
    return e.result.texture ? &e.result : nullptr;
}

void TextCache::render(Font& font, Entry& entry) {
    ++renders_;
    TTF_Font* face = detail::fontFace(font, entry.pixelSize);
    if (!face)
        return;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    // Only the wrapped call breaks lines; its wrap width of 0 breaks at newlines alone. The
    // alignment is set on the shared face each time, as another entry may have left a different
    // one.
    if (entry.text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(face, wrappedAlign(entry.alignment));
        surface = TTF_RenderUTF8_Blended_Wrapped(face, entry.text.c_str(), white, 0);
    } else {
        surface = TTF_RenderUTF8_Blended(face, entry.text.c_str(), white);
    }
    if (!surface) {
        Log::error("Cannot draw text \"" + entry.text + "\": " + TTF_GetError());
        return;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        entry.source = {false, nullptr, newTextureSourceId()};
        setTextureSource(texture, &entry.source);
        entry.result = {texture, surface->w, surface->h};
    } else {
        Log::error(std::string("Cannot make a text texture: ") + SDL_GetError());
    }
    SDL_FreeSurface(surface);
}

}  // namespace engine
