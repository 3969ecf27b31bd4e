#pragma once

#include <memory>
#include <utility>

#include "engine/di/roles.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/ref.h"

namespace engine {
class Camera;
}

namespace Vantry {

// Fits the main camera to the screen at scene start so that the visible width of the world
// is the same on every screen shape (taller screens see more sky and ground, never less course),
// then parks the two side-bound triggers just outside the left and right edges of the view.
// A screen so wide that the view would be lower than `minCameraSize` allows keeps that height
// and sees more course sideways instead: the course segments and the shots need the height.
// Past `maxAspect` the view stops widening: the camera shows the world in a band of that shape
// and fills the sides, since the course cannot lay a chain as wide as an unbounded view.
// When the screen changes size (a window resized or put full screen) the camera is fitted
// again on the next tick: its view keeps its bottom edge, where the course was laid, and the
// bounds move out or in with the view's left and right edges.
class CameraRatioMaker final : public engine::Initializable, public engine::Tickable {
  public:
    class Settings {
      public:
        float TargetWidth() const { return targetWidth; }
        float TargetHeight() const { return targetHeight; }
        float TargetCameraSize() const { return targetCameraSize; }
        // The smallest orthographic size; 0: none.
        float MinCameraSize() const { return minCameraSize; }
        // The widest shape (width / height) the world is shown in; 0: any.
        float MaxAspect() const { return maxAspect; }

        template <class V>
        void visitFields(V& v) {
            v.field("targetWidth", targetWidth);
            v.field("targetHeight", targetHeight);
            v.field("targetCameraSize", targetCameraSize);
            v.field("minCameraSize", minCameraSize);
            v.field("maxAspect", maxAspect);
        }

      private:
        float targetWidth = 960.0f;
        float targetHeight = 640.0f;
        float targetCameraSize = 6.5f;
        float minCameraSize = 0.0f;
        float maxAspect = 0.0f;
    };

    class SceneSettings {
      public:
        SceneSettings() = default;
        SceneSettings(engine::Ref<engine::BoxCollider> right, engine::Ref<engine::BoxCollider> left)
            : boundRight(std::move(right)), boundLeft(std::move(left)) {}

        engine::BoxCollider* BoundRight() const { return boundRight.get(); }
        engine::BoxCollider* BoundLeft() const { return boundLeft.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("boundRight", boundRight);
            v.field("boundLeft", boundLeft);
        }

      private:
        engine::Ref<engine::BoxCollider> boundRight;
        engine::Ref<engine::BoxCollider> boundLeft;
    };

    CameraRatioMaker(std::shared_ptr<Settings> settings, std::shared_ptr<SceneSettings> scSettings);

    void Initialize() override;
    void Tick() override;

    // The orthographic size that keeps the reference view width on a screen of this shape, or
    // the minimum size when that is larger.
    static float FittedSize(const Settings& settings, float screenWidth, float screenHeight);

  private:
    // Fits the camera to the screen it has now; false when the sizes cannot be used.
    bool Fit(engine::Camera& cam);
    static void MoveX(engine::BoxCollider* bound, float dx);

    std::shared_ptr<Settings> settings_;
    std::shared_ptr<SceneSettings> scSettings_;
    // The screen the camera was last fitted to.
    engine::Vec2 fittedScreen_{};
    // Half the view's width then, in world units.
    float fittedHalfWidth_ = 0.0f;
};

}  // namespace Vantry
