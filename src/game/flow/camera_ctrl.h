#pragma once

#include <memory>
#include <utility>

#include "engine/di/roles.h"
#include "engine/math/vec3.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class TweenRunner;
}

namespace Vantry {

class LevelsManager;

// Keeps the camera on the current hole: jumps there at start and after a new run is laid out,
// glides there after a completed hole and reports the arrival once with GameEvent.OnNewSpot.
class CameraCtrl final : public engine::Initializable, public engine::Tickable {
  public:
    // How long the glide to the next hole takes, in seconds.
    static constexpr float kGlideSeconds = 1.4f;
    // The glide counts as arrived this close to its goal; the tween still runs to the end.
    static constexpr float kArrivalDistance = 0.3f;

    class Settings {
      public:
        float OffSetX() const { return offSetX; }

        template <class V>
        void visitFields(V& v) {
            v.field("offSetX", offSetX);
        }

      private:
        float offSetX = 0.0f;
    };

    class SceneObjSettings {
      public:
        SceneObjSettings() = default;
        explicit SceneObjSettings(engine::Ref<engine::SceneObject> right)
            : boundRight(std::move(right)) {}

        engine::Transform* BoundRight() const {
            engine::SceneObject* o = boundRight.get();
            return o ? &o->transform() : nullptr;
        }

        template <class V>
        void visitFields(V& v) {
            v.field("boundRight", boundRight);
        }

      private:
        engine::Ref<engine::SceneObject> boundRight;
    };

    CameraCtrl(std::shared_ptr<LevelsManager> levels, std::shared_ptr<Settings> settings,
               std::shared_ptr<SceneObjSettings> sceneSettings,
               std::shared_ptr<engine::TweenRunner> tweens);

    void Initialize() override;
    void Tick() override;

    // Glides to the current hole's tee (plus the offset) and fires OnNewSpot on arrival.
    void MoveToCurrentLevel();
    // Jumps to the current hole's tee at once and has the course laid to the view's left edge;
    // fires nothing. A glide under way goes on and still reports its arrival.
    void SetToCurrentLevel();
    // Ends a glide under way where it is: the camera moves no further and no arrival is
    // reported. For a restart, whose tee is not the glide's goal.
    void StopGlide();

    bool IsGliding() const { return canCheck; }
    engine::Vec3 DesirePos() const { return desirePos; }

  private:
    // The camera x that frames the current tee, or nothing when there is no current hole.
    bool currentGoalX(float& x) const;

    std::shared_ptr<Settings> settings;
    std::shared_ptr<SceneObjSettings> sceneSettings;
    std::shared_ptr<LevelsManager> levels;
    // Runs the glide.
    std::shared_ptr<engine::TweenRunner> tweens;
    engine::Ref<engine::SceneObject> cam;
    engine::Vec3 desirePos{};
    bool canCheck = false;
    engine::TweenHandle glide;
    // The view's width the course was last laid for; a window widened past it has the rest
    // laid on the next tick.
    float coveredViewWidth = 0.0f;
};

}  // namespace Vantry
