#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/math/vec2.h"
#include "engine/render/sprite.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/resource.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Resources;
struct TextureSource;
namespace detail {
struct TextureAccess;
}

// An image (.png) kept as straight-alpha RGBA pixels, turned into an SDL texture for the current
// render device when first drawn (and again after the device changes). A picture loaded from a
// file knows its size from the header at once and decodes its pixels when first drawn, so a
// start or a theme pays only for what is on screen; `decodeAhead` decodes them on another
// thread before then. A side file with the
// same name and the extension .sprite ({"pivot": [x, y], "pixelsPerUnit": n}) sets the pivot
// and scale of the texture's full-image sprite; without it the pivot is the centre and 100
// pixels make one unit.
class Texture final : public Resource, public std::enable_shared_from_this<Texture> {
  public:
    static constexpr const char* kTypeName = "Texture";

    // The largest side a picture may have, in pixels: as much as the phones' and TV boxes'
    // renderers hold, and 64 MiB of pixels at most.
    static constexpr std::uint32_t kMaxSide = 4096;
    // A PNG's width and height read from its header; nothing when the file is not a PNG.
    static std::optional<std::pair<std::uint32_t, std::uint32_t>> pngSize(
        const std::filesystem::path& file);
    // A PNG judged by its header; nullptr with an error line when it is not one, or when a side
    // is above kMaxSide. Its pixels are decoded when first needed: a file whose pixels cannot
    // be decoded then gives its error line and draws nothing.
    static std::shared_ptr<Texture> loadPng(const AssetFile& file, std::string name);
    // The loader for the .png files of `resources`; reads the .sprite side file too, unless a
    // link leads it out of the resources root.
    static std::shared_ptr<Resource> loadFile(const AssetFile& file, const std::string& name,
                                              const Resources& resources);

    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const char* typeName() const override { return kTypeName; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The whole image as a sprite, with this texture's pivot and pixels per unit.
    Sprite sprite();
    Vec2 spritePivot() const { return pivot_; }
    float spritePixelsPerUnit() const { return pixelsPerUnit_; }
    void setSpriteDefaults(Vec2 pivot, float pixelsPerUnit);

    // Starts decoding the pixels on another thread when they are not decoded yet, so that the
    // first frame drawing the picture does not decode it. That frame waits for what is still
    // under way; without a call the pixels are decoded on that frame.
    void decodeAhead();
    // True once the pixels are decoded (or failed to be).
    bool decoded() const { return !pending_; }
    // True when drawing would not wait for a decode: decoded, or decoded ahead and done.
    bool ready() const;

  private:
    // The SDL side (making one from pixels, the device texture) is for the engine's drawing
    // code: see detail/texture_access.h.
    friend struct detail::TextureAccess;

    Texture(std::string name, SDL_Surface* rgbaSurface);
    // Takes the surface (any format; kept as RGBA32). nullptr for a null surface.
    static std::shared_ptr<Texture> fromSurface(std::string name, SDL_Surface* surface);
    // The SDL texture for the current render device; made on first use, nullptr without a
    // device or when SDL refuses (one error line).
    SDL_Texture* sdlTexture();
    void releaseSdlTexture();
    // Takes the pixels of a pending decode (waiting for one under way); one error line when
    // they cannot be had.
    void finishDecoding();
    struct PendingPixels;

    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<PendingPixels> pending_;
    int width_ = 0;
    int height_ = 0;
    SDL_Texture* sdlTexture_ = nullptr;
    // What drawing is told of the SDL texture; made with it.
    std::unique_ptr<TextureSource> source_;
    std::uint64_t epoch_ = 0;
    bool failed_ = false;
    Vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
