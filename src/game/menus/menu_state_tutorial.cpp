/*
 * Walks the player through one shot in three steps, Step1, Release and EndTutorial, entered
 * through CtrlTutorialTextState. What drives it depends on the control type: for RotateAndPower,
 * Update polls press and release; for Pull, the PullCtrl events do. Both paths test currState
 * before moving on, so a signal that comes out of order is ignored. Start enters Step1 and
 * subscribes, Stop unsubscribes and hides the overlay, and the last step hands over to the timer
 * state when the game is playing.
 */
#include "game/menus/menu_state_tutorial.h"

#include <utility>

#include "engine/input/input.h"
#include "game/ball/ball.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/flow/audio_player.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_event.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/menus/tutorial_hand.h"
#include "game/services/prefs_center.h"

namespace Vantry {

namespace {
// Lives as long as the program, because GetStateText returns a reference and a local empty string
// would dangle.
const std::string kNoText;
}

const std::string& MenuStateTutorial::Settings::GetStateText(BallCtrlTypes type,
                                                             TutorialStates step) const {
    const std::vector<TutorialStateTextItem>& items =
        type == BallCtrlTypes::Pull ? txtItemForPull : txtItemForRotate;
    for (const TutorialStateTextItem& item : items) {
        if (item.tutState == step)
            return item.Message();
    }
    return kNoText;
}

MenuStateTutorial::MenuStateTutorial(std::shared_ptr<SceneObjSettings> sceneRecord,
                                     std::shared_ptr<Settings> settingsRecord,
                                     std::shared_ptr<AudioPlayer> audio, MenuHandler* handler,
                                     BallCtrlTypes type)
    : MenuState(handler),
      scSettings(std::move(sceneRecord)),
      settings(std::move(settingsRecord)),
      auPlayer(std::move(audio)),
      ballCtrlType(type) {}

void MenuStateTutorial::Start() {
    SetShown(menuHandler->PanelInGame(), true);
    SetShown(menuHandler->BackGroundFaded(), false);
    SetShown(scSettings->PanelTutorial(), true);
    SetShown(menuHandler->BtnClose(), true);
    SetShown(scSettings->TxtTutorialState(), true);
    if (engine::Animator* hand = scSettings->HandGesture()) {
        SetShown(hand, true);
        if (TutorialHand* pose = hand->object()->getComponent<TutorialHand>())
            pose->SetOnBall(ballCtrlType == BallCtrlTypes::Pull);
    }
    // Entered on every Start, so a state that had ended begins again; it comes before subscribing,
    // so the handlers first see Step1.
    CtrlTutorialTextState(TutorialStates::Step1);
    Subscribe(true);
}

void MenuStateTutorial::Subscribe(bool on) {
    // A repeated call changes nothing: a second Start adds no double handlers, and a Stop without
    // a Start removes none.
    if (on == subscribed)
        return;
    subscribed = on;
    const std::shared_ptr<MenuStateTutorial> me = self<MenuStateTutorial>();
    using Dellen::BallTrajectory::PullCtrl;
    if (on) {
        MenuEvent::OnBtnClose.add(me, &MenuStateTutorial::ClickBtnClose);
        PullCtrl::OnCanPullBall.add(me, &MenuStateTutorial::OnCanPullBall);
        PullCtrl::OnThrowBall.add(me, &MenuStateTutorial::OnThrowBall);
    } else {
        // Mirrors the adds above; an event added there needs its pair here, or the handler stays
        // linked after Stop.
        MenuEvent::OnBtnClose.remove(me, &MenuStateTutorial::ClickBtnClose);
        PullCtrl::OnCanPullBall.remove(me, &MenuStateTutorial::OnCanPullBall);
        PullCtrl::OnThrowBall.remove(me, &MenuStateTutorial::OnThrowBall);
    }
}

void MenuStateTutorial::SetGesture(const char* name, bool value) const {
    if (engine::Animator* hand = scSettings->HandGesture())
        hand->setBool(name, value);
}

void MenuStateTutorial::CtrlTutorialTextState(TutorialStates step) {
    // Stored before the effects below, since EndTutorial may leave this state and the handlers
    // test the step.
    currState = step;
    engine::UiText* text = scSettings->TxtTutorialState();
    switch (step) {
        case TutorialStates::Step1:
            if (text)
                text->setText(settings->GetStateText(ballCtrlType, step));
            // Clears what an earlier run's Release step left set on the animator.
            SetGesture(IS_RELEASE, false);
            SetGesture(ballCtrlType == BallCtrlTypes::Pull ? IS_TOUCH_AND_PULL : IS_HOLD, true);
            break;
        case TutorialStates::Release:
            if (text)
                text->setText(settings->GetStateText(ballCtrlType, step));
            // Both opening gestures are cleared, so this step need not know which one Step1 set.
            SetGesture(IS_HOLD, false);
            SetGesture(IS_TOUCH_AND_PULL, false);
            SetGesture(IS_RELEASE, true);
            break;
        case TutorialStates::EndTutorial: {
            SetShown(text, false);
            SetShown(scSettings->HandGesture(), false);
            // Stored before the change of state below. This class sets it nowhere else, so closing
            // the tutorial early does not mark it passed.
            PrefsCenter::SetIsTutorialPassed(true);
            // The ball has been struck: the shot clock decides it like any other shot. Opened
            // off play (a debug trigger), the state just stays.
            const GameController* ctrl = menuHandler->gameCtrl.get();
            if (ctrl && ctrl->State() == GameController::GameStates::Playing)
                menuHandler->ChangeState(MenuStates::InGameTimer);
            break;
        }
    }
}

void MenuStateTutorial::Update() {
    if (currState == TutorialStates::EndTutorial || ballCtrlType != BallCtrlTypes::RotateAndPower)
        return;
    // The controller's own press and release (pointer off the buttons, key A, the pads), so
    // the shot that passes the tutorial is the one the controller plays.
    const GameController* ctrl = menuHandler->gameCtrl.get();
    const bool pressed = ctrl ? ctrl->PressedThisFrame() : engine::Input::pointerDown();
    const bool released = ctrl ? ctrl->ReleasedThisFrame() : engine::Input::pointerUp();
    // A release seen in Step1 with no press, such as one from a touch begun before the tutorial
    // opened, matches neither check.
    if (pressed && currState == TutorialStates::Step1)
        CtrlTutorialTextState(TutorialStates::Release);
    // A press and a release in one frame strike at once, so they end the tutorial too.
    if (released && currState == TutorialStates::Release)
        CtrlTutorialTextState(TutorialStates::EndTutorial);
}

void MenuStateTutorial::OnCanPullBall() {
    // The event is static and shared, so the control type is tested too; a repeat after Release
    // has begun does not restart the step.
    if (ballCtrlType == BallCtrlTypes::Pull && currState == TutorialStates::Step1)
        CtrlTutorialTextState(TutorialStates::Release);
}

// The pull's strike is its throw: a release too short to throw leaves the ball on the tee and
// the tutorial on its release step.
void MenuStateTutorial::OnThrowBall(engine::Vec2) {
    if (ballCtrlType == BallCtrlTypes::Pull && currState == TutorialStates::Release)
        CtrlTutorialTextState(TutorialStates::EndTutorial);
}

void MenuStateTutorial::Stop() {
    // Done first so that no gesture or close event reaches the state while its overlay is being
    // hidden. currState keeps its value, so CurrentStep still tells how far the player got.
    Subscribe(false);
    SetShown(menuHandler->PanelInGame(), false);
    SetShown(scSettings->TxtTutorialState(), false);
    SetShown(scSettings->HandGesture(), false);
    SetShown(scSettings->PanelTutorial(), false);
}

void MenuStateTutorial::ClickBtnClose() {
    auPlayer->Play(menuHandler->AudioSource(), menuHandler->Click());
    if (ball) {
        if (engine::AudioSource* source = ball->AuSource())
            source->setVolume(0.0f);
    }
    GameEvent::OnGameOverFromClose.invoke();
}

}  // namespace Vantry
