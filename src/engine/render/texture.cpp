/*
 * Loads PNG images in stages: the header gives the size at load time, the pixels are decoded on
 * first draw or earlier on another thread, and the SDL texture is made from them for the current
 * render device. While pending_ is set the pixels are still to come; finishDecoding() clears it
 * and leaves either surface_ or failed_. The decoded surface is kept for the texture's whole life,
 * so a new device, noticed by its epoch, needs only a new upload. Worker threads only decode and
 * return a result; logging and changes to the texture happen on the calling thread.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>

#include "engine/core/log.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/texture_source.h"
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

// Whether every pixel of an RGBA32 surface has full alpha.
bool fullyOpaque(SDL_Surface* surface) {
    // Pixels that cannot be read count as not opaque.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond four bytes per pixel.
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            if (row[4 * x + 3] != 255) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return opaque;
}

// Takes over the surface: it comes back as it is when already RGBA32, otherwise it is freed and a
// new one returned. On a failed conversion the result is null and the input is freed all the same,
// so the caller must not touch it again.
SDL_Surface* toRgba(SDL_Surface* surface) {
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32)
        return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

// Decoded pixels, or why there are none. Made on any thread: the line is logged by the caller.
struct Decoded {
    SDL_Surface* surface = nullptr;  // RGBA32
    std::string error;
};

// Does not log but returns the error text. SDL keeps errors per thread, so the text has to be
// collected here, on the thread that decoded.
Decoded decodePng(const AssetFile& file) {
    SDL_RWops* in = file.open();
    if (!in)
        return {nullptr, "Cannot read image " + file.string() + ": " + SDL_GetError()};
    SDL_Surface* loaded = IMG_LoadTyped_RW(in, 1, "PNG");  // closes `in`
    if (!loaded)
        return {nullptr, "Cannot read image " + file.string() + ": " + IMG_GetError()};
    SDL_Surface* rgba = toRgba(loaded);
    if (!rgba)
        return {nullptr, "Cannot convert the pixels of image " + file.string() + ": " +
                             SDL_GetError()};
    return {rgba, {}};
}

}  // namespace

// Pixels still in their file; `ahead` holds a decode started on another thread.
struct Texture::PendingPixels {
    AssetFile file;
    std::future<Decoded> ahead;
};

Texture::Texture(std::string name, SDL_Surface* rgbaSurface)
    : Resource(std::move(name)), surface_(rgbaSurface) {
    // loadPng() passes no surface and fills in the size from the header itself.
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

Texture::~Texture() {
    // The SDL texture goes before the surface, because its source record points at those pixels.
    releaseSdlTexture();
    // A decode under way has to be waited for: its surface is owned by nobody else and would leak.
    if (pending_ && pending_->ahead.valid()) {
        Decoded late = pending_->ahead.get();
        if (late.surface)
            SDL_FreeSurface(late.surface);
    }
    if (surface_)
        SDL_FreeSurface(surface_);
}

void Texture::decodeAhead() {
    // Nothing to do when the pixels are already taken, or when a decode was started before.
    if (!pending_ || pending_->ahead.valid())
        return;
    // The task captures a copy of the file and not the texture, so it shares no state with this
    // object while it runs.
    pending_->ahead = std::async(std::launch::async, [file = pending_->file] {
        Decoded decoded = decodePng(file);
        // SDL keeps an error text per thread; this thread is not SDL's, so SDL would not free it.
        SDL_TLSCleanup();
        return decoded;
    });
}

bool Texture::ready() const {
    // A wait of zero seconds only polls. Pixels that are pending with no decode started count as
    // not ready, since drawing would have to decode them.
    return !pending_ || (pending_->ahead.valid() &&
                         pending_->ahead.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

void Texture::finishDecoding() {
    if (!pending_)
        return;
    // Moved out first, so pending_ is empty on every path below. A failed decode is thus reported
    // once and not tried again.
    std::unique_ptr<PendingPixels> pending = std::move(pending_);
    // Blocks until the other thread is done, or decodes right here when none was started.
    Decoded decoded = pending->ahead.valid() ? pending->ahead.get() : decodePng(pending->file);
    if (!decoded.surface) {
        failed_ = true;
        Log::error(decoded.error);
        return;
    }
    if (decoded.surface->w != width_ || decoded.surface->h != height_) {
        // The file changed under us since its header was read; the pixels win.
        width_ = decoded.surface->w;
        height_ = decoded.surface->h;
    }
    surface_ = decoded.surface;
}

// Owns the surface from the call on, even when it returns null: toRgba() frees it if the
// conversion fails.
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

namespace {

// Eight bytes of signature, four of chunk length, four of chunk type, then four each for width and
// height.
constexpr std::size_t kPngHead = 24;

// The signature, then the IHDR chunk: length, type, width and height, big-endian.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngSizeFromHead(
    const unsigned char (&head)[kPngHead]) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    // Joins four bytes with the highest first: 0, 0, 2, 0 gives 512. Widening before the shift
    // keeps a top byte of 128 or more out of the sign bit.
    auto bigEndian = [&head](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    return std::make_pair(bigEndian(16), bigEndian(20));
}

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> Texture::pngSize(
    const std::filesystem::path& file) {
    unsigned char head[kPngHead] = {};
    std::ifstream in(file, std::ios::binary);
    // A missing file, or one shorter than the head, fails here and gives no size.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return std::nullopt;
    return pngSizeFromHead(head);
}

std::shared_ptr<Texture> Texture::loadPng(const AssetFile& file, std::string name) {
    // Judged from the header before any pixel is decoded: a huge picture would take its whole
    // size in memory first.
    SDL_RWops* in = file.open();
    unsigned char head[kPngHead] = {};
    const bool headRead = in && SDL_RWread(in, head, sizeof head, 1) == 1;
    const auto size = headRead ? pngSizeFromHead(head) : std::nullopt;
    // Also reached when the file could not be opened or is too short, so the stream may be null.
    if (!size) {
        if (in)
            SDL_RWclose(in);
        Log::error("Cannot read image " + file.string() + ": not a PNG file");
        return nullptr;
    }
    // The sides are still unsigned here; passing this check is what makes the casts to int below
    // lossless.
    if (size->first > kMaxSide || size->second > kMaxSide || size->first == 0 ||
        size->second == 0) {
        SDL_RWclose(in);
        Log::error("Image " + file.string() + " is " + std::to_string(size->first) + "x" +
                   std::to_string(size->second) + " px; a picture may be at most " +
                   std::to_string(kMaxSide) + " px a side, so it is not loaded");
        return nullptr;
    }
    // Only the head was needed. decodePng() opens the file again later, which is why
    // finishDecoding() compares the sizes once more.
    SDL_RWclose(in);
    // The constructor is private, so std::make_shared could not call it.
    auto texture = std::shared_ptr<Texture>(new Texture(std::move(name), nullptr));
    texture->width_ = static_cast<int>(size->first);
    texture->height_ = static_cast<int>(size->second);
    texture->pending_ = std::make_unique<PendingPixels>(PendingPixels{file, {}});
    return texture;
}

std::shared_ptr<Resource> Texture::loadFile(const AssetFile& file, const std::string& name,
                                            const Resources& resources) {
    std::shared_ptr<Texture> texture = loadPng(file, name);
    if (!texture)
        return nullptr;
    const AssetFile side = file.withExtension(".sprite");
    // A refused side file leaves the defaults, as a missing one does.
    if (side.source().isFile(side.relative()) && resources.admitsFile(side)) {
        SpriteSettings settings;
        std::optional<std::string> text = side.read();
        const std::string sideName = std::filesystem::path(side.relative()).filename().string();
        // The values are applied only when the whole record was read, so a bad side file never
        // sets half of them.
        if (text && readRecordText(*text, settings, sideName))
            texture->setSpriteDefaults(settings.pivot, settings.pixelsPerUnit);
        else if (!text)
            Log::error("Cannot read " + side.string());
    }
    return texture;
}

void Texture::setSpriteDefaults(Vec2 pivot, float pixelsPerUnit) {
    // The pivot is taken even when the scale is refused; the scale then keeps its former value,
    // 100 at first.
    pivot_ = pivot;
    if (pixelsPerUnit > 0.0f)
        pixelsPerUnit_ = pixelsPerUnit;
    else
        Log::error("Texture '" + name() + "': pixelsPerUnit should be above 0");
}

Sprite Texture::sprite() {
    Sprite s;
    // Locking the weak pointer gives null, where shared_from_this() would throw, if no shared_ptr
    // owns this texture.
    s.texture = weak_from_this().lock();
    // The size is known from the header, so making a sprite does not force a decode.
    s.rect = Rect(0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_));
    s.pivot = pivot_;
    s.pixelsPerUnit = pixelsPerUnit_;
    return s;
}

void Texture::releaseSdlTexture() {
    // A texture made under another device (or a renderer since replaced) may already be gone
    // with its renderer; only ours can be freed.
    RenderDevice* device = RenderDevice::current();
    // A differing epoch means the handle may already be dangling, so it is dropped without being
    // destroyed.
    if (sdlTexture_ && device && device->epoch() == epoch_)
        SDL_DestroyTexture(sdlTexture_);
    sdlTexture_ = nullptr;
}

// Gives the texture for the current device, making it when there is none for this epoch. The
// device is checked first, so without one the pixels stay undecoded and a later call can still
// succeed.
SDL_Texture* Texture::sdlTexture() {
    RenderDevice* device = RenderDevice::current();
    if (!device || !device->renderer())
        return nullptr;
    finishDecoding();
    if (!surface_)
        return nullptr;
    // The usual path on later frames: same device, nothing to upload.
    if (sdlTexture_ && epoch_ == device->epoch())
        return sdlTexture_;
    sdlTexture_ = nullptr;  // made for a device that is gone
    // failed_ is never cleared, so a refused upload is not repeated, nor its error line, even
    // under a new device.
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
    if (!source_)
        source_ = std::make_unique<TextureSource>();
    // The record is reused for each new SDL texture but gets a fresh id. Its pixels pointer only
    // borrows surface_, which must therefore outlive it.
    source_->opaque = fullyOpaque(surface_);
    source_->pixels = surface_;
    source_->id = newTextureSourceId();
    setTextureSource(sdlTexture_, source_.get());
    // Stored only after success; it marks which device the handle belongs to.
    epoch_ = device->epoch();
    return sdlTexture_;
}

}  // namespace engine
