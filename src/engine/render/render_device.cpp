/*
 * Keeps a renderer, a screen size and a text cache together and tracks which device is current.
 * The constructor remembers the current device and takes its place, and the destructor puts the
 * remembered one back if this device is still current.
 */
#include "engine/render/detail/render_device.h"

#include "engine/render/detail/text_cache.h"

namespace engine {

RenderDevice::RenderDevice(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer),
      width_(width),
      height_(height),
      epoch_(nextEpoch()),
      textCache_(std::make_unique<TextCache>()),
      previous_(current_) {
    textCache_->setRenderer(renderer_);
    current_ = this;
}

RenderDevice::~RenderDevice() {
    textCache_->clear();
    if (current_ == this)
        current_ = previous_;
}

// The counter is shared by all devices, so a new device or a changed renderer gets a number not
// handed out before, starting at 1.
std::uint64_t RenderDevice::nextEpoch() {
    static std::uint64_t counter = 0;
    return ++counter;
}

void RenderDevice::setRenderer(SDL_Renderer* renderer) {
    if (renderer == renderer_)
        return;
    textCache_->setRenderer(renderer);
    renderer_ = renderer;
    epoch_ = nextEpoch();
}

void RenderDevice::setScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

}  // namespace engine
