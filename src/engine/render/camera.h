#pragma once

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vec2.h"
#include "engine/math/vec3.h"
#include "engine/render/screen_transform.h"
#include "engine/scene/component.h"

namespace engine {

// An orthographic view of the world: the camera sits at its object's position (z = -10 in the
// usual set-up) looking along +z, shows `orthographicSize` world units above and below its
// centre and as much sideways as the screen's aspect allows. The first live camera is the main
// one; the render system draws through it and the application clears with its background.
//
// Viewport coordinates run 0..1 from the bottom-left; screen coordinates are pixels from the
// top-left, as the input module reports the pointer. The camera does not rotate its view.
//
// With a widest shape set (setMaxAspect), a screen wider than that shows the world in a band
// of that shape, whole pixels, across the screen's full height and centred; the sides outside
// the band show the background colour. Every conversion and the drawing use the band.
class Camera final : public ComponentOf<Camera> {
  public:
    static constexpr const char* kTypeName = "Camera";
    // The screen size conversions assume when no render device exists.
    static constexpr int kFallbackWidth = 960;
    static constexpr int kFallbackHeight = 640;

    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;

    const char* typeName() const override { return kTypeName; }
    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // The first live camera, nullptr when there is none.
    static Camera* main();

    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size);
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color c) { backgroundColor_ = c; }
    float nearClip() const { return nearClip_; }
    void setNearClip(float distance) { nearClip_ = distance; }
    float farClip() const { return farClip_; }
    void setFarClip(float distance) { farClip_ = distance; }

    // Screen size in pixels: the current render device's, or the fallback.
    Vec2 screenSize() const;
    // The widest shape (width / height) the world is shown in; 0 (the default) for any.
    float maxAspect() const { return maxAspect_; }
    void setMaxAspect(float aspect);
    // Where the world is shown: the whole screen, or the band a too-wide screen gets (pixels,
    // top-left origin).
    Rect viewRect() const;
    // The world's shown width / height (the band's, on a too-wide screen).
    float aspect() const;
    float visibleHeight() const { return orthographicSize_ * 2.0f; }
    float visibleWidth() const { return visibleHeight() * aspect(); }
    // Edges of the view in world units, around the camera's position.
    float leftX() const;
    float rightX() const;
    float topY() const;
    float bottomY() const;
    // Pixels per world unit on the screen.
    float pixelsPerUnit() const;

    // Viewport (0..1 from bottom-left; z = distance in front of the camera) -> world point.
    Vec3 viewportToWorld(Vec3 viewport) const;
    // World point -> viewport; z is the distance in front of the camera.
    Vec3 worldToViewport(Vec3 world) const;
    // Pixels from the top-left -> world point on the z = 0 plane.
    Vec3 screenToWorld(Vec2 pixels) const;
    // World point -> pixels from the top-left.
    Vec2 worldToScreen(Vec3 world) const;
    // The mapping the render system draws the world with.
    ScreenTransform worldToPixels() const;

  private:
    Vec3 position() const;

    float orthographicSize_ = 5.0f;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;
    float maxAspect_ = 0.0f;
};

}  // namespace engine
