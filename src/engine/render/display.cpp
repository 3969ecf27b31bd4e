/*
 * Owns the surface or window that frames end up on, together with the SDL renderer that draws to
 * it. One of two factories builds it: a window, or an offscreen surface for drawing without one.
 * Which of window_ and target_ is set then decides how the other methods behave, and several
 * window operations do nothing offscreen. A frame runs from clear() through drawing on the
 * renderer to present().
 */
#include "engine/render/detail/display.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"

namespace engine {

// The renderer goes first because it draws into the surface or window freed after it. The null
// checks also cover a display dropped halfway through a failed open.
Display::~Display() {
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (target_)
        SDL_FreeSurface(target_);
    if (window_)
        SDL_DestroyWindow(window_);
}

std::unique_ptr<Display> Display::openWindow(const std::string& title, int width, int height,
                                             bool fullscreen) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error(std::string("Cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Held by the unique_ptr from the start, so each early return below destroys whatever was
    // already created.
    std::unique_ptr<Display> d(new Display());
    d->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
    // Remembered even when starting in full screen, so that leaving it later has a size to go back
    // to.
    d->windowedWidth_ = width;
    d->windowedHeight_ = height;
    if (!d->window_) {
        Log::error(std::string("Cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // If no driver gives a vsynced renderer, the software one is tried without vsync.
    d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!d->renderer_)
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!d->renderer_) {
        Log::error(std::string("Cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    // With high DPI the output can have more pixels than the window size asked for: 1280x720 at a
    // scale of 2 gives 2560x1440.
    SDL_GetRendererOutputSize(d->renderer_, &d->width_, &d->height_);
    return d;
}

std::unique_ptr<Display> Display::openOffscreen(int width, int height) {
    std::unique_ptr<Display> d(new Display());
    d->target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!d->target_) {
        Log::error(std::string("Cannot create an offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    // This renderer writes straight into target_, which is why savePng() can use that surface
    // without reading pixels back.
    d->renderer_ = SDL_CreateSoftwareRenderer(d->target_);
    if (!d->renderer_) {
        Log::error(std::string("Cannot create a software renderer: ") + SDL_GetError());
        return nullptr;
    }
    d->width_ = width;
    d->height_ = height;
    return d;
}

std::uint32_t Display::pixelFormat() const {
    return target_ ? target_->format->format : SDL_GetWindowPixelFormat(window_);
}

void Display::clear(Color background) {
    Color32 c = Color32::from(background);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void Display::present() {
    if (window_)
        SDL_RenderPresent(renderer_);
}

void Display::resized(int width, int height) {
    if (!window_)
        return;
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    // An output size that is zero or negative is replaced by the size the caller passed.
    if (width_ <= 0 || height_ <= 0) {
        width_ = width;
        height_ = height;
    }
}

bool Display::fullscreen() const {
    // The desktop flag is made of several bits, one shared with plain full screen, so the whole
    // mask is compared rather than tested for non-zero.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                          SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool Display::setFullscreen(bool on) {
    // Returning when nothing changes also keeps a second call with true from overwriting the saved
    // windowed size with the full-screen one.
    if (!window_ || on == fullscreen())
        return true;
    if (on)
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::error(std::string(on ? "Cannot go full screen: " : "Cannot leave full screen: ") +
                   SDL_GetError());
        return false;
    }
    // Not every window manager gives the window its size back (none does without one).
    if (!on && windowedWidth_ > 0 && windowedHeight_ > 0)
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    return true;
}

void Display::windowSize(int& width, int& height) const {
    if (!window_) {
        width = width_;
        height = height_;
        return;
    }
    SDL_GetWindowSize(window_, &width, &height);
}

void Display::setIcon(const std::string& pngPath) {
    if (!window_)
        return;
    SDL_Surface* icon = IMG_Load(pngPath.c_str());
    if (!icon) {
        Log::error("Cannot load the window icon " + pngPath + ": " + IMG_GetError());
        return;
    }
    // SDL keeps its own copy of the icon, so the surface can be freed right after.
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

bool Display::savePng(const std::string& path) const {
    // `shot` may only borrow target_; `owned` is set just for a window's read-back, and it alone
    // is freed here.
    SDL_Surface* shot = target_;
    SDL_Surface* owned = nullptr;
    if (!shot) {
        owned = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!owned || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                           owned->pixels, owned->pitch) != 0) {
            Log::error(std::string("Cannot read the frame for a screenshot: ") + SDL_GetError());
            if (owned)
                SDL_FreeSurface(owned);
            return false;
        }
        shot = owned;
    }
    bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok)
        Log::error("Cannot write screenshot " + path + ": " + IMG_GetError());
    if (owned)
        SDL_FreeSurface(owned);
    return ok;
}

}  // namespace engine
