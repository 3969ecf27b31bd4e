/*
 * Keeps the list of live cameras and converts points between world units, viewport fractions and
 * screen pixels. Size flows one way: screenSize() feeds viewRect(), whose shape gives aspect() and
 * so the visible width, which the edges and conversions build on. Nothing derived is stored, so a
 * resized screen or moved object shows in the next call. The list is shared by all cameras, and
 * its order decides which one main() returns.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/detail/render_device.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

// Live cameras in the order they came alive.
std::vector<Camera*>& liveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void Camera::visitFields(FieldVisitor& v) {
    v.field("orthographicSize", orthographicSize_);
    v.field("backgroundColor", backgroundColor_);
    v.field("nearClip", nearClip_);
    v.field("farClip", farClip_);
    // Written as a negation so that NaN is replaced too; a zero size would make later conversions
    // divide by zero.
    if (!(orthographicSize_ > 0.0f)) {
        Log::error("Camera: orthographicSize should be above 0; using 5");
        orthographicSize_ = 5.0f;
    }
}

Camera::~Camera() {
    // A camera destroyed while still listed would leave main() a dangling pointer; after an
    // earlier onDisable() this finds nothing to remove.
    onDisable();
}

void Camera::onEnable() {
    auto& cameras = liveCameras();
    // Enabling twice keeps the camera's place and adds no duplicate.
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end())
        cameras.push_back(this);
}

void Camera::onDisable() {
    auto& cameras = liveCameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

Camera* Camera::main() {
    const auto& cameras = liveCameras();
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::setOrthographicSize(float size) {
    if (size > 0.0f)
        orthographicSize_ = size;
    else
        Log::error("Camera: orthographic size should be above 0");
}

Vec2 Camera::screenSize() const {
    const RenderDevice* device = RenderDevice::current();
    if (device && device->width() > 0 && device->height() > 0)
        return {static_cast<float>(device->width()), static_cast<float>(device->height())};
    return {static_cast<float>(kFallbackWidth), static_cast<float>(kFallbackHeight)};
}

void Camera::setMaxAspect(float aspect) {
    if (aspect >= 0.0f && std::isfinite(aspect))
        maxAspect_ = aspect;
    else
        Log::error("Camera: the widest shape should be a positive width / height, or 0 for any");
}

Rect Camera::viewRect() const {
    Vec2 size = screenSize();
    // A 2000x800 screen with a limit of 1.5 gets a band 1200 wide starting at x = 400. An odd
    // leftover pixel goes to the right side.
    if (maxAspect_ > 0.0f && size.x > size.y * maxAspect_) {
        const float width = std::clamp(std::round(size.y * maxAspect_), 1.0f, size.x);
        return {std::floor((size.x - width) * 0.5f), 0.0f, width, size.y};
    }
    return {0.0f, 0.0f, size.x, size.y};
}

float Camera::aspect() const {
    Rect view = viewRect();
    return view.width / view.height;
}

Vec3 Camera::position() const {
    return object() ? transform().position() : Vec3{0.0f, 0.0f, -10.0f};
}

float Camera::leftX() const {
    return position().x - visibleWidth() * 0.5f;
}
float Camera::rightX() const {
    return position().x + visibleWidth() * 0.5f;
}
float Camera::topY() const {
    return position().y + orthographicSize_;
}
float Camera::bottomY() const {
    return position().y - orthographicSize_;
}

float Camera::pixelsPerUnit() const {
    // Height alone is enough: visible width follows the view's aspect, so both axes share this
    // scale.
    return viewRect().height / visibleHeight();
}

Vec3 Camera::viewportToWorld(Vec3 viewport) const {
    Vec3 p = position();
    return {p.x + (viewport.x - 0.5f) * visibleWidth(), p.y + (viewport.y - 0.5f) * visibleHeight(),
            p.z + viewport.z};
}

Vec3 Camera::worldToViewport(Vec3 world) const {
    Vec3 p = position();
    return {(world.x - p.x) / visibleWidth() + 0.5f, (world.y - p.y) / visibleHeight() + 0.5f,
            world.z - p.z};
}

Vec3 Camera::screenToWorld(Vec2 pixels) const {
    Rect view = viewRect();
    // Screen y grows downward and viewport y upward, hence the flip.
    Vec3 world = viewportToWorld({(pixels.x - view.x) / view.width,
                                  1.0f - (pixels.y - view.y) / view.height, -position().z});
    world.z = 0.0f;  // exact, whatever the rounding of the distance
    return world;
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    Rect view = viewRect();
    Vec3 v = worldToViewport(world);
    return {view.x + v.x * view.width, view.y + (1.0f - v.y) * view.height};
}

ScreenTransform Camera::worldToPixels() const {
    Rect view = viewRect();
    Vec3 p = position();
    float ppu = pixelsPerUnit();
    // With a 960x640 view, size 5 and the camera at x = 2, the scale is 64 and the x offset 480 -
    // 128 = 352, so world x = 2 lands on 480, the centre.
    return {ppu, -ppu, view.x + view.width * 0.5f - p.x * ppu,
            view.y + view.height * 0.5f + p.y * ppu};
}

}  // namespace engine
