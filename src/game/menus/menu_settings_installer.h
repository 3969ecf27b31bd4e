#pragma once

#include <memory>
#include <string>

#include "game/menus/menu_handler.h"
#include "game/menus/menu_state_game_over.h"
#include "game/menus/menu_state_gift.h"
#include "game/menus/menu_state_tap_to_start.h"
#include "game/menus/menu_state_timer_show.h"
#include "game/menus/menu_state_tutorial.h"

namespace engine {
class Container;
class Resources;
}  // namespace engine

namespace Vantry {

// The menu tuning asset: one tuning record per menu service and state, authored in the JSON
// text resource "Settings/MenuSettings" under the field names below.
class MenuSettingsInstaller {
  public:
    static inline const std::string kResourceName = "Settings/MenuSettings";

    // Reads the asset. A missing or malformed asset, or a field of the wrong kind, is reported
    // and leaves the affected records at their built-in defaults.
    static std::shared_ptr<MenuSettingsInstaller> Load(engine::Resources& resources);

    // Binds each record, in field order, as a ready-made instance.
    void InstallBindings(engine::Container& container);

    template <class V>
    void visitFields(V& v) {
        v.field("menu", *menu);
        v.field("stateTapToStart", *stateTapToStart);
        v.field("stateTimeShow", *stateTimeShow);
        v.field("stateGameOver", *stateGameOver);
        v.field("stateGift", *stateGift);
        v.field("stateEarnCoins", *stateEarnCoins);
        v.field("stateTutorial", *stateTutorial);
    }

    std::shared_ptr<MenuHandler::MenuSettings> menu = std::make_shared<MenuHandler::MenuSettings>();
    std::shared_ptr<MenuStateTapToStart::Settings> stateTapToStart =
        std::make_shared<MenuStateTapToStart::Settings>();
    std::shared_ptr<MenuStateTimerShow::Settings> stateTimeShow =
        std::make_shared<MenuStateTimerShow::Settings>();
    std::shared_ptr<MenuStateGameOver::Settings> stateGameOver =
        std::make_shared<MenuStateGameOver::Settings>();
    std::shared_ptr<MenuStateGift::Settings> stateGift = std::make_shared<MenuStateGift::Settings>();
    std::shared_ptr<MenuStateEarnCoins::Settings> stateEarnCoins =
        std::make_shared<MenuStateEarnCoins::Settings>();
    std::shared_ptr<MenuStateTutorial::Settings> stateTutorial =
        std::make_shared<MenuStateTutorial::Settings>();
};

}  // namespace Vantry
