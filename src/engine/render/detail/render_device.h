#pragma once

#include <cstdint>
#include <memory>

struct SDL_Renderer;

namespace engine {

class Resources;
class TextCache;

// The renderer this frame draws to and the screen's size in pixels. The application makes one
// from its display; textures and text are turned into SDL textures for the current device when
// they are first drawn, so resources may be loaded before any device exists.
//
// A device becomes current when made and hands back to the one before it when it goes. Destroy
// it before the SDL renderer: it frees the text textures it made on it.
class RenderDevice {
  public:
    RenderDevice(SDL_Renderer* renderer, int width, int height);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    static RenderDevice* current() { return current_; }

    SDL_Renderer* renderer() const { return renderer_; }
    // Points the device at another renderer; SDL textures made for the old one are dropped.
    void setRenderer(SDL_Renderer* renderer);
    int width() const { return width_; }
    int height() const { return height_; }
    void setScreenSize(int width, int height);
    // The screen's pixel format (an SDL_PixelFormatEnum), when known: the still parts of a
    // frame are then drawn once and reused. 0 (unknown) draws every frame in full.
    std::uint32_t screenFormat() const { return screenFormat_; }
    void setScreenFormat(std::uint32_t format) { screenFormat_ = format; }

    // Changes whenever SDL textures made earlier can no longer be used (another device, another
    // renderer). Textures compare it with the value they were made under.
    std::uint64_t epoch() const { return epoch_; }

    TextCache& textCache() { return *textCache_; }

    // Where renderers loaded from prefab files look up materials, sprites, meshes and fonts by
    // name; may be null (then names stay unresolved).
    Resources* resources() const { return resources_; }
    void setResources(Resources* resources) { resources_ = resources; }

  private:
    static std::uint64_t nextEpoch();

    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::uint32_t screenFormat_ = 0;
    std::uint64_t epoch_ = 0;
    std::unique_ptr<TextCache> textCache_;
    Resources* resources_ = nullptr;
    RenderDevice* previous_ = nullptr;
    static inline RenderDevice* current_ = nullptr;
};

}  // namespace engine
