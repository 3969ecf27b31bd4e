/*
 * Shows the rating panel and turns the player's answer into a menu change. Start shows the panel
 * and subscribes to the yes and no events; both answers ask the handler for GameOver with the same
 * extra argument, and Stop unsubscribes and hides what Start showed.
 */
#include "game/menus/menu_state_rate_us.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/di/extra_args.h"
#include "game/menus/menu_event.h"
#include "game/services/init_data.h"
#include "game/menus/menu_handler.h"
#include "game/services/url_opener.h"

namespace Vantry {

MenuStateRateUs::MenuStateRateUs(std::shared_ptr<SceneObjSettings> sceneRecord,
                                 MenuHandler* handler)
    : MenuState(handler), sceneSettings(std::move(sceneRecord)) {}

void MenuStateRateUs::Start() {
    SetShown(menuHandler->BackGroundFaded(), true);
    SetShown(sceneSettings->PanelRateUs(), true);
    Subscribe(true);
}

void MenuStateRateUs::Subscribe(bool on) {
    // The flag keeps adds and removes paired when the same value comes twice.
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

// A missing rate record is only logged: the change to GameOver follows either way, so the player
// is not left on this panel.
void MenuStateRateUs::RateYes() {
    if (const RateData* rate = menuHandler->RateDataObj())
        UrlOpener::Open(rate->Url());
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
