#pragma once

#include <SDL_render.h>

#include <array>
#include <cstdint>

namespace engine {

// Textures made once and kept on one renderer, found by a key (which has ==), within a number
// and a pixel budget: when one more would not fit, the least recently used goes first; one not
// used for `idleFrames` frames is freed when a frame starts; all are forgotten, never freed, when
// the renderer changes (that renderer frees its own). A lookup allocates nothing.
template <typename Key, int N>
class KeptTextures {
  public:
    KeptTextures() = default;
    ~KeptTextures() = default;  // the renderer frees its textures
    KeptTextures(const KeptTextures&) = delete;
    KeptTextures& operator=(const KeptTextures&) = delete;

    // Starts a frame on `renderer`. True when it is another renderer than before.
    bool begin(SDL_Renderer* renderer, std::uint64_t idleFrames) {
        ++frame_;
        if (renderer != renderer_) {
            renderer_ = renderer;
            entries_ = {};
            count_ = 0;
            pixels_ = 0;
            return true;
        }
        for (int i = count_ - 1; i >= 0; --i)
            if (frame_ - entries_[static_cast<std::size_t>(i)].lastFrame > idleFrames)
                evict(i);
        return false;
    }
    // The texture kept for `key`, marked as used; nullptr when there is none.
    SDL_Texture* find(const Key& key) {
        ++clock_;
        for (int i = 0; i < count_; ++i) {
            Entry& e = entries_[static_cast<std::size_t>(i)];
            if (e.key == key) {
                e.lastUse = clock_;
                e.lastFrame = frame_;
                return e.texture;
            }
        }
        return nullptr;
    }
    // Frees the least recently used until one more of `pixels` fits within `maxPixels`; false
    // when it would not fit even alone.
    bool makeRoom(std::int64_t pixels, std::int64_t maxPixels) {
        if (pixels > maxPixels)
            return false;
        while (count_ > 0 && (count_ == N || pixels_ + pixels > maxPixels))
            evictOldest();
        return true;
    }
    // Keeps `texture` for `key`; makeRoom() first.
    void add(const Key& key, SDL_Texture* texture, std::int64_t pixels) {
        entries_[static_cast<std::size_t>(count_++)] = {key, texture, pixels, clock_, frame_};
        pixels_ += pixels;
    }
    SDL_Renderer* renderer() const { return renderer_; }
    int size() const { return count_; }

  private:
    struct Entry {
        Key key{};
        SDL_Texture* texture = nullptr;
        std::int64_t pixels = 0;
        std::uint64_t lastUse = 0;
        std::uint64_t lastFrame = 0;
    };
    void evict(int index) {
        Entry& e = entries_[static_cast<std::size_t>(index)];
        SDL_DestroyTexture(e.texture);
        pixels_ -= e.pixels;
        e = entries_[static_cast<std::size_t>(count_ - 1)];
        entries_[static_cast<std::size_t>(count_ - 1)] = {};
        --count_;
    }
    void evictOldest() {
        int oldest = 0;
        for (int i = 1; i < count_; ++i)
            if (entries_[static_cast<std::size_t>(i)].lastUse <
                entries_[static_cast<std::size_t>(oldest)].lastUse)
                oldest = i;
        evict(oldest);
    }

    SDL_Renderer* renderer_ = nullptr;
    std::array<Entry, N> entries_{};
    int count_ = 0;
    std::int64_t pixels_ = 0;
    std::uint64_t clock_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
