/*
 * Computes how a screen-space interface maps to pixels and keeps the list of enabled canvases. The
 * screen size comes from the render device or a stored fallback; scaleFor() turns it into one
 * factor, from which size() and layout() derive the canvas in reference units. registered_ mirrors
 * membership of the live list, so enabling, disabling and destroying can come in any order without
 * duplicate or dangling entries.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/detail/render_device.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

std::vector<Canvas*>& liveCanvases() {
    static std::vector<Canvas*> list;
    return list;
}

Vec2& fallbackScreen() {
    static Vec2 size{960.0f, 640.0f};
    return size;
}

}  // namespace

// registered_ is left out: the copy is not in the live list until its own onEnable().
Canvas::Canvas(const Canvas& other)
    : ComponentOf<Canvas>(other),
      referenceResolution_(other.referenceResolution_),
      match_(other.match_),
      sortOrder_(other.sortOrder_) {}

Canvas::~Canvas() {
    leaveLive();
}

void Canvas::visitFields(FieldVisitor& v) {
    v.field("referenceResolution", referenceResolution_);
    v.field("match", match_);
    v.field("sortOrder", sortOrder_);
    // Fields are written directly by the visitor, so they go through the setters afterwards to
    // restore their limits.
    setReferenceResolution(referenceResolution_);
    setMatch(match_);
}

void Canvas::onEnable() {
    if (registered_)
        return;
    liveCanvases().push_back(this);
    registered_ = true;
}

void Canvas::onDisable() {
    leaveLive();
}

void Canvas::leaveLive() {
    if (!registered_)
        return;
    auto& list = liveCanvases();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
}

void Canvas::setReferenceResolution(Vec2 size) {
    referenceResolution_ = {std::max(size.x, 1.0f), std::max(size.y, 1.0f)};
}

void Canvas::setMatch(float match) {
    match_ = std::isnan(match) ? 0.0f : clamp01(match);
}

float Canvas::scaleFor(Vec2 screen, Vec2 reference, float match) {
    // Keeps the logarithms finite and the scale above zero, which size() and layout() divide by.
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
        return 1.0f;
    float logW = std::log(screen.x / reference.x);
    float logH = std::log(screen.y / reference.y);
    // A 1920 x 640 screen with a 960 x 640 reference and match 0.5 averages ln 2 and 0, giving a
    // scale of about 1.414.
    return std::exp(lerp(logW, logH, match));
}

Vec2 Canvas::size() const {
    Vec2 screen = screenSize();
    float s = scale();
    return {screen.x / s, screen.y / s};
}

UiLayout Canvas::layout() const {
    Vec2 screen = screenSize();
    float s = scale();
    UiLayout out;
    out.rect = Rect(0.0f, 0.0f, screen.x / s, screen.y / s);
    // Reference units with y up to pixels with y down.
    out.toScreen = UiAffine{s, 0.0f, 0.0f, -s, 0.0f, screen.y};
    out.canvasScale = s;
    out.canvas = this;
    return out;
}

Vec2 Canvas::screenSize() {
    if (const RenderDevice* device = RenderDevice::current())
        if (device->width() > 0 && device->height() > 0)
            return {static_cast<float>(device->width()), static_cast<float>(device->height())};
    return fallbackScreen();
}

void Canvas::setScreenSize(Vec2 pixels) {
    // Zero, negative or NaN sizes leave the previous fallback in place.
    if (pixels.x > 0.0f && pixels.y > 0.0f)
        fallbackScreen() = pixels;
}

const std::vector<Canvas*>& Canvas::live() {
    return liveCanvases();
}

}  // namespace engine
