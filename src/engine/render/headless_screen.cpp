/*
 * Owns an offscreen display and a render device built on its renderer, and forwards size, resource
 * and PNG requests to them. The device is made even when the display could not be opened, so size
 * queries work either way, while saving a picture needs the display.
 */
#include "engine/render/headless_screen.h"

#include "engine/render/detail/display.h"
#include "engine/render/detail/render_device.h"

namespace engine {

struct HeadlessScreen::Parts {
    std::unique_ptr<Display> display;
    // Made after the display and gone before it: it frees text textures on its renderer.
    std::unique_ptr<RenderDevice> device;
};

HeadlessScreen::HeadlessScreen(int width, int height, Resources* resources)
    : parts_(std::make_unique<Parts>()) {
    parts_->display = Display::openOffscreen(width, height);
    // Without a display the device gets a null renderer, so width(), height() and setResources()
    // can use the device unchecked.
    parts_->device = std::make_unique<RenderDevice>(
        parts_->display ? parts_->display->renderer() : nullptr, width, height);
    parts_->device->setResources(resources);
}

HeadlessScreen::~HeadlessScreen() {
    parts_->device.reset();
    parts_->display.reset();
}

bool HeadlessScreen::valid() const {
    return parts_->display != nullptr;
}

int HeadlessScreen::width() const {
    return parts_->device->width();
}

int HeadlessScreen::height() const {
    return parts_->device->height();
}

void HeadlessScreen::setResources(Resources* resources) {
    parts_->device->setResources(resources);
}

bool HeadlessScreen::savePng(const std::string& path) const {
    return parts_->display && parts_->display->savePng(path);
}

}  // namespace engine
