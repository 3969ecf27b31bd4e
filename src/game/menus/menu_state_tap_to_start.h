/*
 * Declares the start screen's menu state and the two records it works from: one refers to scene
 * objects, the other holds the pulse's timing and size. Both records keep their fields private and
 * open them to a visitor, which receives each field with its name. The state shares ownership of
 * the records and adds the running pulse and the scale to go back to.
 */
#pragma once

#include <memory>

#include "engine/math/vec3.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/ui_text.h"
#include "game/menus/menu_state.h"

namespace engine {
class TweenRunner;
}

namespace Vantry {

// TapToStart: the start screen with its pulsing invitation; the game controller notices the
// tap itself.
class MenuStateTapToStart final : public MenuState {
  public:
    class SceneSettings {
      public:
        // Callers must allow for null when a reference has no object behind it.
        engine::SceneObject* PanelTapToStart() const { return panelTapToStart.get(); }
        engine::UiText* TxtTapToStart() const { return txtTapToStart.get(); }

        // The names are plain strings, so renaming a member does not change what the visitor sees
        // unless the string is changed too.
        template <class V>
        void visitFields(V& v) {
            v.field("panelTapToStart", panelTapToStart);
            v.field("txtTapToStart", txtTapToStart);
        }

      private:
        engine::Ref<engine::SceneObject> panelTapToStart;
        engine::Ref<engine::UiText> txtTapToStart;
    };

    class Settings {
      public:
        // One whole pulse, in seconds.
        float AnimDuration() const { return animDuration; }
        // The text's scale factor at the top of the pulse.
        float CoeffScaler() const { return coeffScaler; }

        template <class V>
        void visitFields(V& v) {
            v.field("animDuration", animDuration);
            v.field("coeffScaler", coeffScaler);
        }

      private:
        // These defaults hold unless a visitor writes other values.
        float animDuration = 1.0f;
        float coeffScaler = 1.1f;
    };

    MenuStateTapToStart(MenuHandler* menuHandler, std::shared_ptr<SceneSettings> scSettings,
                        std::shared_ptr<Settings> settings, engine::TweenRunner& tweens);

    void Start() override;
    void Stop() override;

  private:
    void AnimText(engine::SceneObject& trans, engine::Vec3 initScale, float scaler);

    std::shared_ptr<SceneSettings> scSettings;
    std::shared_ptr<Settings> settings;
    // Not owned; the runner must outlive this state.
    engine::TweenRunner* tweens;
    engine::TweenHandle seqScale;
    // Valid for restoring only after Start has found the text; until then it is unit scale.
    engine::Vec3 initTapToStartScale{1.0f, 1.0f, 1.0f};
};

}  // namespace Vantry
