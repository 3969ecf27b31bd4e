#pragma once

#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/resource_ref.h"
#include "engine/routines/routine.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/ball/ball_state.h"

namespace Vantry {

class AsyncProcessor;

// The lost ball: hides the ball, plays the authored "hurt" animation once where the ball was
// and, when the animation shows its last picture, cleans up and hands the ball over to None.
class BallStateDead final : public BallState {
  public:
    // The animated object that stands in for the lost ball.
    class SceneObjSettings {
      public:
        engine::Animator* Hurt() const { return hurt.get(); }
        engine::SpriteRenderer* HurtSpriteRen() const { return hurtSpriteRen.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("hurt", hurt);
            v.field("hurtSpriteRen", hurtSpriteRen);
        }

      private:
        engine::Ref<engine::Animator> hurt;
        engine::Ref<engine::SpriteRenderer> hurtSpriteRen;
    };

    class Settings {
      public:
        // The texture of the animation's last picture (a texture resource name).
        const std::shared_ptr<engine::Texture>& LastPic() const { return lastPic.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("lastPic", lastPic);
        }

      private:
        engine::ResourceRef<engine::Texture> lastPic;
    };

    // The animator's bool parameter that plays the animation.
    static inline const std::string _isHurt = "IsHurt";

    BallStateDead(std::shared_ptr<Settings> settings,
                  std::shared_ptr<SceneObjSettings> sceneSettings,
                  std::shared_ptr<AsyncProcessor> asynProc, std::shared_ptr<Ball> ballHost);

    void Start() override;
    void Update() override;
    void Stop() override;

  private:
    // Both wait for the end of the frame and do nothing once the state has been replaced.
    static engine::Routine IESetBoolToAnimator(std::weak_ptr<BallStateDead> self, bool isHurt);
    static engine::Routine IEStop(std::weak_ptr<BallStateDead> self);
    void RunOwned(engine::Routine routine);
    void SetHurtActive(bool on);
    bool ShowsLastPic() const;

    std::shared_ptr<Settings> settings;
    std::shared_ptr<SceneObjSettings> sceneSettings;
    std::shared_ptr<AsyncProcessor> asynProc;
    bool stopping = false;
};

}  // namespace Vantry
