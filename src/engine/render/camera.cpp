/*
 * Keeps a list of the enabled cameras and converts points between world, viewport and screen
 * space. Enabling adds a camera to the list and disabling or destroying it removes it; the front
 * entry serves as the main camera. The conversions read the object's position, the orthographic
 * size and the current screen size on each call, so they follow a resize or a move without any
 * update step.
 */
#include "engine/render/camera.h"

#include <algorithm>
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
    // Checked after the visitor has had its chance to change the fields. The negated comparison
    // also catches NaN, and a zero size would make the conversions divide by zero.
    if (!(orthographicSize_ > 0.0f)) {
        Log::error("Camera: orthographicSize should be above 0; using 5");
        orthographicSize_ = 5.0f;
    }
}

Camera::~Camera() {
    // Removes the pointer even if the camera was never disabled, so the list can't keep a dangling
    // entry.
    onDisable();
}

void Camera::onEnable() {
    auto& cameras = liveCameras();
    // Enabling twice must not add a second entry; a camera already listed keeps its place.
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
    // A zero-sized device also gets the fallback, which keeps aspect() from dividing by zero.
    if (device && device->width() > 0 && device->height() > 0)
        return {static_cast<float>(device->width()), static_cast<float>(device->height())};
    return {static_cast<float>(kFallbackWidth), static_cast<float>(kFallbackHeight)};
}

float Camera::aspect() const {
    Vec2 size = screenSize();
    return size.x / size.y;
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
    return screenSize().y / visibleHeight();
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
    Vec2 size = screenSize();
    // Y is flipped because pixels run down and viewport runs up. Passing -position().z as the
    // distance cancels the camera's z, landing on the z = 0 plane.
    Vec3 world = viewportToWorld({pixels.x / size.x, 1.0f - pixels.y / size.y, -position().z});
    world.z = 0.0f;  // exact, whatever the rounding of the distance
    return world;
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    Vec2 size = screenSize();
    Vec3 v = worldToViewport(world);
    return {v.x * size.x, (1.0f - v.y) * size.y};
}

ScreenTransform Camera::worldToPixels() const {
    Vec2 size = screenSize();
    Vec3 p = position();
    float ppu = pixelsPerUnit();
    // With a 960x640 screen, size 5 and the camera at x = y = 0, this gives {64, -64, 480, 320}:
    // world (1, 1) lands on pixel (544, 256).
    return {ppu, -ppu, size.x * 0.5f - p.x * ppu, size.y * 0.5f + p.y * ppu};
}

}  // namespace engine
