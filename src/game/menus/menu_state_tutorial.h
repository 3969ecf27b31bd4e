#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/math/vec2.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_text.h"
#include "game/ball/ball_states.h"
#include "game/menus/menu_state.h"

namespace Vantry {

class AudioPlayer;
class Ball;

// Tutorial: an overlay on the HUD that teaches the first shot. It shows a text and an animated
// hand for the first step (press and hold for the aim-and-power control, touch and pull for the
// pull control), the release step once the gesture has begun, and ends with the strike: the text
// and hand go, IsTutorialPassed is stored, and the shot clock takes over the shot.
class MenuStateTutorial final : public MenuState {
  public:
    enum class TutorialStates {
        Step1 = 0,
        Release = 1,
        EndTutorial = 2,
    };

    // Names of the hand animation's bool parameters.
    static constexpr const char* IS_HOLD = "IsHold";
    static constexpr const char* IS_RELEASE = "IsRelease";
    static constexpr const char* IS_TOUCH_AND_PULL = "IsTouchAndPull";

    class TutorialStateTextItem {
      public:
        TutorialStates tutState = TutorialStates::Step1;
        const std::string& Message() const { return message; }

        template <class V>
        void visitFields(V& v) {
            v.field("tutState", tutState);
            v.field("message", message);
        }

      private:
        std::string message;
    };

    class Settings {
      public:
        // The message of the first item for that step, in array order, from the control's
        // texts; empty when none matches.
        const std::string& GetStateText(BallCtrlTypes ballCtrlType,
                                        TutorialStates tutorialState) const;

        template <class V>
        void visitFields(V& v) {
            v.field("txtItemForRotate", txtItemForRotate);
            v.field("txtItemForPull", txtItemForPull);
        }

        std::vector<TutorialStateTextItem> txtItemForRotate;
        std::vector<TutorialStateTextItem> txtItemForPull;
    };

    class SceneObjSettings {
      public:
        engine::SceneObject* PanelTutorial() const { return panelTutorial.get(); }
        engine::UiText* TxtTutorialState() const { return txtTutorialState.get(); }
        engine::Animator* HandGesture() const { return handGesture.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("panelTutorial", panelTutorial);
            v.field("txtTutorialState", txtTutorialState);
            v.field("handGesture", handGesture);
        }

      private:
        engine::Ref<engine::SceneObject> panelTutorial;
        engine::Ref<engine::UiText> txtTutorialState;
        engine::Ref<engine::Animator> handGesture;
    };

    MenuStateTutorial(std::shared_ptr<SceneObjSettings> scSettings,
                      std::shared_ptr<Settings> settings, std::shared_ptr<AudioPlayer> auPlayer,
                      MenuHandler* menuHandler,
                      BallCtrlTypes ballCtrlType = BallCtrlTypes::RotateAndPower);

    // Filled by the container after construction.
    std::shared_ptr<Ball> ball;

    void Start() override;
    void Update() override;
    void Stop() override;

    // Enters a step; EndTutorial stores the flag and hands the shot to the shot clock.
    void CtrlTutorialTextState(TutorialStates state);

    TutorialStates CurrentStep() const { return currState; }
    BallCtrlTypes BallCtrlType() const { return ballCtrlType; }

  private:
    void ClickBtnClose();
    void OnCanPullBall();
    void OnThrowBall(engine::Vec2 velocity);
    void Subscribe(bool on);
    void SetGesture(const char* name, bool value) const;

    std::shared_ptr<SceneObjSettings> scSettings;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<AudioPlayer> auPlayer;
    BallCtrlTypes ballCtrlType;
    TutorialStates currState = TutorialStates::Step1;
    bool subscribed = false;
};

}  // namespace Vantry
