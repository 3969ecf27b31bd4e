#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/color.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// Where frames go: a window on screen, or an offscreen software surface of the same size for
// headless runs. Both draw through an SDL renderer, so headless frames match windowed ones.
class Display {
  public:
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // nullptr (with an error line) when no window can be opened.
    static std::unique_ptr<Display> openWindow(const std::string& title, int width, int height,
                                               bool fullscreen);
    static std::unique_ptr<Display> openOffscreen(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool headless() const { return window_ == nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The pixel format of what the renderer draws to (an SDL_PixelFormatEnum).
    std::uint32_t pixelFormat() const;

    void clear(Color background);
    // Shows the frame in the window; nothing to do offscreen.
    void present();
    // The window was resized by the player.
    void resized(int width, int height);
    // Whether the window covers the desktop (SDL's desktop full screen); false offscreen.
    bool fullscreen() const;
    // Into or out of desktop full screen; false, with an error line, when SDL refuses. Leaving
    // it gives the window back its windowed size. Nothing to do offscreen.
    bool setFullscreen(bool on);
    // The window's size in screen coordinates (the size --size and the settings file give);
    // the offscreen surface's size offscreen.
    void windowSize(int& width, int& height) const;
    // The window's icon, from a PNG; a missing file only logs an error.
    void setIcon(const std::string& pngPath);
    // Writes the current frame as a PNG; false with an error line on failure.
    bool savePng(const std::string& path) const;

  private:
    Display() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // offscreen only
    int width_ = 0;
    int height_ = 0;
    // The window's size before it went full screen, given back when it leaves.
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
};

}  // namespace engine
