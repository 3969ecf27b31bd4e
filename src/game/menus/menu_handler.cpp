/*
 * Runs the menus as a state machine in which ChangeState replaces the single current state object
 * with one made by the factory. Initialize sets the first look of the HUD and subscribes to the
 * test triggers, each of which ends in a ChangeState call. Tick forwards to the current state, and
 * Dispose ends that state before unsubscribing. The game controller is filled in after
 * construction, so the queries that read it have a fallback for null.
 */
#include "game/menus/menu_handler.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "game/flow/async_processor.h"
#include "game/flow/game_controller.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_state.h"
#include "game/menus/menu_state_factory.h"
#include "game/themes/themes_controller.h"

namespace Vantry {

// The switch has no default, which lets a compiler warn about an enumerator without a case; a
// value outside the enum reaches "unknown".
const char* MenuStateName(MenuStates state) {
    switch (state) {
        case MenuStates::TapToStart:
            return "TapToStart";
        case MenuStates::InGameStart:
            return "InGameStart";
        case MenuStates::InGameTimer:
            return "InGameTimer";
        case MenuStates::GameOver:
            return "GameOver";
        case MenuStates::ShowText:
            return "ShowText";
        case MenuStates::RateUs:
            return "RateUs";
        case MenuStates::Gift:
            return "Gift";
        case MenuStates::EarnCoins:
            return "EarnCoins";
        case MenuStates::ThemeShow:
            return "ThemeShow";
        case MenuStates::Revive4Video:
            return "Revive4Video";
        case MenuStates::Tutorial:
            return "Tutorial";
    }
    return "unknown";
}

void SetShown(engine::SceneObject* object, bool shown) {
    if (object)
        object->setActive(shown);
}

// Switches the whole object that carries the component, so its other components and children are
// affected too.
void SetShown(engine::Component* component, bool shown) {
    if (component && component->object())
        component->object()->setActive(shown);
}

MenuHandler::MenuHandler(std::shared_ptr<MenuSettings> settingsRecord,
                         std::shared_ptr<SceneObjSettings> sceneRecord,
                         std::shared_ptr<MenuStateFactory> factory,
                         std::shared_ptr<AsyncProcessor> asyncProcessor)
    : settings(std::move(settingsRecord)),
      scSettings(std::move(sceneRecord)),
      stateFactory(std::move(factory)),
      async(std::move(asyncProcessor)) {}

MenuHandler::~MenuHandler() = default;

void MenuHandler::Initialize() {
    if (engine::UiText* level = scSettings->TxtLevelNumb())
        level->setText("1");
    SetShown(scSettings->WindArrowHolder(), false);
    Subscribe(true);
}

void MenuHandler::Subscribe(bool on) {
    // Makes repeated calls harmless: a second Subscribe(true) would otherwise add every handler
    // again, and one trigger would change the state twice.
    if (on == subscribed)
        return;
    subscribed = on;
    // shared_from_this needs a shared_ptr that already owns the handler, so this can't run from
    // the constructor or the destructor; Initialize and Dispose call it instead.
    const std::shared_ptr<MenuHandler> self = shared_from_this();
    // Generic because the callbacks differ in signature: ShowText carries a string and EarnCoins
    // an int. Adding and removing share one list, so the two can't drift apart.
    auto link = [&self, on](auto& callback, auto method) {
        if (on)
            callback.add(self, method);
        else
            callback.remove(self, method);
    };
    link(MenuTestEvent::InGameStart, &MenuHandler::InGameStart);
    link(MenuTestEvent::InGameTimer, &MenuHandler::InGameTimer);
    link(MenuTestEvent::GameOver, &MenuHandler::GameOver);
    link(MenuTestEvent::ShowText, &MenuHandler::ShowText);
    link(MenuTestEvent::RateUs, &MenuHandler::RateUs);
    link(MenuTestEvent::Gift, &MenuHandler::Gift);
    link(MenuTestEvent::EarnCoins, &MenuHandler::EarnCoins);
    link(MenuTestEvent::ThemeShow, &MenuHandler::ThemeShow);
    link(MenuTestEvent::RewardedVideo, &MenuHandler::RewardedVideo);
    link(MenuTestEvent::Tutorial, &MenuHandler::Tutorial);
}

void MenuHandler::Tick() {
    // Held here: an Update that changes the state drops the object it runs in.
    if (std::shared_ptr<MenuState> running = current)
        running->Update();
}

void MenuHandler::Dispose() {
    // Comes first, while the controller is still held, so the state can still reach it through
    // this handler.
    if (current)
        current->Dispose();
    Subscribe(false);
    // The scene is over: let go of the state and of the controller, which points back here.
    current.reset();
    gameCtrl.reset();
    themCtrl.reset();
}

void MenuHandler::ChangeState(MenuStates next, engine::ExtraArgs constructorArgs) {
    // Checked, and the new object made, before anything changes: a bad value or a wiring
    // mistake leaves the current state current and running.
    MenuStateFactory::CheckKind(next);
    // The factory may return null for a kind without a panel; nothing has been modified by then,
    // so returning is enough.
    std::shared_ptr<MenuState> made = stateFactory->Create(next, constructorArgs);
    if (!made) {
        engine::Log::error(std::string("MenuHandler: this build has no ") + MenuStateName(next) +
                           " panel; the menu stays " +
                           (current ? MenuStateName(state_) : "as it is"));
        return;
    }
    // Moving empties current, so HasState() is false while the old state stops. The local pointer
    // keeps the old object alive until this call returns. Going from GameOver to Gift, the
    // GameOver object's Stop sees State() as Gift.
    std::shared_ptr<MenuState> old = std::move(current);
    // The old state's Stop already reads the new kind.
    state_ = next;
    if (old)
        old->Stop();
    // Set before Start, so code run from there already finds the new state as current. Start is
    // called through made, which keeps the object alive even if Start itself changes the state and
    // replaces current.
    current = made;
    made->Start();
}

// The fallback of 1 agrees with the "1" that Initialize writes into the level text.
int MenuHandler::LevelScore() const {
    return gameCtrl ? gameCtrl->LevelScore() : 1;
}

// The pointer is not owning: the data belongs to the controller's side, so callers should ask
// again instead of storing it.
const AdsData* MenuHandler::AdsDataObj() const {
    return gameCtrl ? gameCtrl->InitDataObj().Ads() : nullptr;
}

const RateData* MenuHandler::RateDataObj() const {
    return gameCtrl ? gameCtrl->InitDataObj().Rate() : nullptr;
}

void MenuHandler::InGameStart() {
    ChangeState(MenuStates::InGameStart);
}
void MenuHandler::InGameTimer() {
    ChangeState(MenuStates::InGameTimer);
}
void MenuHandler::GameOver() {
    ChangeState(MenuStates::GameOver);
}
// The message travels as a constructor argument, so the new state has its text before Start runs.
void MenuHandler::ShowText(const std::string& message) {
    ChangeState(MenuStates::ShowText, engine::ExtraArgs(message));
}
void MenuHandler::RateUs() {
    ChangeState(MenuStates::RateUs);
}
void MenuHandler::Gift() {
    ChangeState(MenuStates::Gift);
}
// A trigger fired without a number arrives here as 0, and the state is still created with that
// value.
void MenuHandler::EarnCoins(int value) {
    ChangeState(MenuStates::EarnCoins, engine::ExtraArgs(value));
}
void MenuHandler::ThemeShow() {
    ChangeState(MenuStates::ThemeShow);
}
// The trigger and the state it opens have different names: RewardedVideo leads to Revive4Video.
void MenuHandler::RewardedVideo() {
    ChangeState(MenuStates::Revive4Video);
}
void MenuHandler::Tutorial() {
    ChangeState(MenuStates::Tutorial);
}

}  // namespace Vantry
