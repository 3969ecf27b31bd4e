/*
 * Loads the menu tuning records from one settings resource and binds them in the container as
 * ready instances. The menu states take these records from the container when they are built, so
 * binding has to come before the first state is created.
 */
#include "game/menus/menu_settings_installer.h"

#include "engine/di/container.h"
#include "game/flow/settings_asset.h"

namespace Vantry {

std::shared_ptr<MenuSettingsInstaller> MenuSettingsInstaller::Load(engine::Resources& resources) {
    return ReadSettingsAsset<MenuSettingsInstaller>(resources, kResourceName, "Menu settings");
}

void MenuSettingsInstaller::InstallBindings(engine::Container& container) {
    container.bindInstance(menu);
    container.bindInstance(stateTapToStart);
    container.bindInstance(stateTimeShow);
    container.bindInstance(stateGameOver);
    container.bindInstance(stateGift);
    container.bindInstance(stateEarnCoins);
    container.bindInstance(stateTutorial);
    container.bindInstance(stateThemes);
    container.bindInstance(themesSpawner);
}

}  // namespace Vantry
