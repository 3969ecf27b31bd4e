/*
 * Offers a rewarded video in exchange for another try at the level. The OK button only asks for
 * the video; the restart comes later, through the finished event of AdsCtrl, while the close
 * button goes to GameOver. The three handlers are hooked up from Start to Stop, so a video that
 * finishes while this screen is not subscribed restarts nothing from here.
 */
#include "game/menus/menu_state_revive_for_video.h"

#include <utility>

#include "engine/core/log.h"
#include "game/flow/game_event.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/services/ads_ctrl.h"
#include "game/util/extension_methods.h"

namespace Vantry {

MenuStateReviveForVideo::MenuStateReviveForVideo(std::shared_ptr<SceneObjSettings> sceneRecord,
                                                 MenuHandler* handler)
    : MenuState(handler), sceneSettings(std::move(sceneRecord)) {}

void MenuStateReviveForVideo::Start() {
    engine::Log::info(ExtensionMethods::StrColored("RewardedVideo Start", DebugColors::blue));
    SetShown(menuHandler->BackGroundFaded(), true);
    SetShown(sceneSettings->PanelReviveVideo(), true);
    Subscribe(true);
}

void MenuStateReviveForVideo::Subscribe(bool on) {
    // Start and Stop can both call this freely; only a change of value touches the events.
    if (on == subscribed)
        return;
    subscribed = on;
    auto me = self<MenuStateReviveForVideo>();
    engine::Multicast<>& finished = AdsCtrl::OnRewVideoFinished;
    if (on) {
        MenuEvent::OnBtnRewVideoOK.add(me, &MenuStateReviveForVideo::RewardedVideoWatch);
        MenuEvent::OnBtnRewVideoClose.add(me, &MenuStateReviveForVideo::RewVideoClose);
        finished.add(me, &MenuStateReviveForVideo::RewVideoFinished);
    } else {
        MenuEvent::OnBtnRewVideoOK.remove(me, &MenuStateReviveForVideo::RewardedVideoWatch);
        MenuEvent::OnBtnRewVideoClose.remove(me, &MenuStateReviveForVideo::RewVideoClose);
        finished.remove(me, &MenuStateReviveForVideo::RewVideoFinished);
    }
}

void MenuStateReviveForVideo::RewardedVideoWatch() {
    AdsCtrl::GetInstance().RewardedVideo();
}

// Reached through the event, not from RewardedVideoWatch, so asking for a video does not by itself
// give the restart. This handler makes no menu change of its own.
void MenuStateReviveForVideo::RewVideoFinished() {
    GameEvent::OnRestartLevel.invoke(false);
}

void MenuStateReviveForVideo::RewVideoClose() {
    engine::Log::info(ExtensionMethods::StrColored("RewVideoClose", DebugColors::lime));
    menuHandler->ChangeState(MenuStates::GameOver);
}

void MenuStateReviveForVideo::Stop() {
    Subscribe(false);
    SetShown(menuHandler->BackGroundFaded(), false);
    SetShown(sceneSettings->PanelReviveVideo(), false);
}

}  // namespace Vantry
