/*
 * Loads images into RGBA surfaces and uploads them to the render device when sdlTexture() is first
 * asked for one. loadFile() reads the image and then applies a pivot and scale from an optional
 * side file, which sprite() copies into the full-image sprites it hands out. The surface is kept
 * as long as the texture object, so the pixels can be uploaded again after a device change. The
 * epoch stored at upload tells whether the SDL texture belongs to the current device.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"
#include "engine/render/detail/render_device.h"
#include "engine/resources/file_text.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

// The optional .sprite side file of an image.
struct SpriteSettings {
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    void visitFields(FieldVisitor& v) {
        v.field("pivot", pivot);
        v.field("pixelsPerUnit", pixelsPerUnit);
    }
};

// Consumes its argument: the result is the same surface or a converted copy, and the original is
// freed even when the conversion fails and null comes back.
SDL_Surface* toRgba(SDL_Surface* surface) {
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32)
        return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

}  // namespace

// Owns the surface from here on and frees it in the destructor. The size is copied out, and a null
// surface leaves it untouched.
Texture::Texture(std::string name, SDL_Surface* rgbaSurface)
    : Resource(std::move(name)), surface_(rgbaSurface) {
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

Texture::~Texture() {
    releaseSdlTexture();
    if (surface_)
        SDL_FreeSurface(surface_);
}

// Takes over the surface whether or not it succeeds, so the caller must not free it afterwards.
std::shared_ptr<Texture> Texture::fromSurface(std::string name, SDL_Surface* surface) {
    if (!surface)
        return nullptr;
    SDL_Surface* rgba = toRgba(surface);
    if (!rgba) {
        Log::error("Cannot convert the pixels of texture '" + name + "': " + SDL_GetError());
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(std::move(name), rgba));
}

std::shared_ptr<Texture> Texture::loadPng(const std::filesystem::path& file, std::string name) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        Log::error("Cannot read image " + file.string() + ": " + IMG_GetError());
        return nullptr;
    }
    return fromSurface(std::move(name), loaded);
}

std::shared_ptr<Resource> Texture::loadFile(const std::filesystem::path& file,
                                            const std::string& name, const Resources& resources) {
    std::shared_ptr<Texture> texture = loadPng(file, name);
    if (!texture)
        return nullptr;
    std::filesystem::path side = file;
    // For hero.png this looks for hero.sprite in the same folder.
    side.replace_extension(".sprite");
    // With an error code passed in, a path that cannot be examined counts as no side file instead
    // of throwing.
    std::error_code error;
    // A refused side file leaves the defaults, as a missing one does.
    if (std::filesystem::is_regular_file(side, error) && resources.admitsFile(side)) {
        SpriteSettings settings;
        std::optional<std::string> text = readWholeFile(side);
        if (text && readRecordText(*text, settings, side.filename().string()))
            texture->setSpriteDefaults(settings.pivot, settings.pixelsPerUnit);
        else if (!text)
            Log::error("Cannot read " + side.string());
    }
    return texture;
}

void Texture::setSpriteDefaults(Vec2 pivot, float pixelsPerUnit) {
    // The pivot is applied even when the scale is rejected; a scale of 0 or less keeps the
    // previous one.
    pivot_ = pivot;
    if (pixelsPerUnit > 0.0f)
        pixelsPerUnit_ = pixelsPerUnit;
    else
        Log::error("Texture '" + name() + "': pixelsPerUnit should be above 0");
}

Sprite Texture::sprite() {
    Sprite s;
    // The sprite shares ownership, so it keeps the texture alive. lock() gives null, where
    // shared_from_this() would throw, if no shared_ptr owns this object, and such a sprite is not
    // valid().
    s.texture = weak_from_this().lock();
    s.rect = Rect(0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_));
    s.pivot = pivot_;
    s.pixelsPerUnit = pixelsPerUnit_;
    return s;
}

void Texture::releaseSdlTexture() {
    // A texture made under another device (or a renderer since replaced) may already be gone
    // with its renderer; only ours can be freed.
    RenderDevice* device = RenderDevice::current();
    if (sdlTexture_ && device && device->epoch() == epoch_)
        SDL_DestroyTexture(sdlTexture_);
    sdlTexture_ = nullptr;
}

SDL_Texture* Texture::sdlTexture() {
    RenderDevice* device = RenderDevice::current();
    if (!device || !device->renderer() || !surface_)
        return nullptr;
    if (sdlTexture_ && epoch_ == device->epoch())
        return sdlTexture_;
    sdlTexture_ = nullptr;  // made for a device that is gone
    // A failed upload is not tried again, so a texture drawn every frame logs its error once.
    if (failed_)
        return nullptr;
    sdlTexture_ = SDL_CreateTextureFromSurface(device->renderer(), surface_);
    if (!sdlTexture_) {
        failed_ = true;
        Log::error("Cannot make a texture of '" + name() + "': " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdlTexture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdlTexture_, SDL_ScaleModeLinear);
    // Stored only after a successful upload, so that the reuse check above and releaseSdlTexture()
    // can tell which device the texture came from.
    epoch_ = device->epoch();
    return sdlTexture_;
}

}  // namespace engine
