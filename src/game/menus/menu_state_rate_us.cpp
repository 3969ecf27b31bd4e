#include "game/menus/menu_state_rate_us.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/di/extra_args.h"
#include "game/flow/game_services.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"

namespace Vantry {

MenuStateRateUs::MenuStateRateUs(std::shared_ptr<SceneObjSettings> sceneRecord,
                                 MenuHandler* handler, std::shared_ptr<GameServices> playerServices)
    : MenuState(handler),
      sceneSettings(std::move(sceneRecord)),
      services(std::move(playerServices)) {}

void MenuStateRateUs::Start() {
    SetShown(menuHandler->BackGroundFaded(), true);
    SetShown(sceneSettings->PanelRateUs(), true);
    Subscribe(true);
}

void MenuStateRateUs::Subscribe(bool on) {
    if (on == subscribed)
        return;
    subscribed = on;
    auto me = self<MenuStateRateUs>();
    if (on) {
        MenuEvent::OnRateUsYes.add(me, &MenuStateRateUs::RateYes);
        MenuEvent::OnRateUsNo.add(me, &MenuStateRateUs::RateNo);
    } else {
        MenuEvent::OnRateUsYes.remove(me, &MenuStateRateUs::RateYes);
        MenuEvent::OnRateUsNo.remove(me, &MenuStateRateUs::RateNo);
    }
}

void MenuStateRateUs::RateYes() {
    // The store page of every platform but iOS.
    if (const RateConfig* rate = services->Rate())
        services->OpenUrl(rate->urlAndroid);
    else
        engine::Log::error("Rate data is null: there is no rating page to open");
    menuHandler->ChangeState(MenuStates::GameOver, engine::ExtraArgs(true));
}

void MenuStateRateUs::RateNo() {
    SetShown(sceneSettings->PanelRateUs(), false);
    menuHandler->ChangeState(MenuStates::GameOver, engine::ExtraArgs(true));
}

void MenuStateRateUs::Stop() {
    Subscribe(false);
    SetShown(menuHandler->BackGroundFaded(), false);
    SetShown(sceneSettings->PanelRateUs(), false);
}

}  // namespace Vantry
