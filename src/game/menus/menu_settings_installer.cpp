#include "game/menus/menu_settings_installer.h"

#include "engine/core/log.h"
#include "engine/di/container.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace Vantry {

std::shared_ptr<MenuSettingsInstaller> MenuSettingsInstaller::Load(engine::Resources& resources) {
    auto installer = std::make_shared<MenuSettingsInstaller>();
    auto text = resources.load<engine::TextAsset>(kResourceName);
    if (!text) {
        engine::Log::error("Menu settings \"" + kResourceName +
                           "\" are missing; built-in defaults are used");
        return installer;
    }
    engine::readRecordText(text->text(), *installer, kResourceName + ".json");
    return installer;
}

void MenuSettingsInstaller::InstallBindings(engine::Container& container) {
    container.bindInstance(menu);
    container.bindInstance(stateTapToStart);
    container.bindInstance(stateTimeShow);
    container.bindInstance(stateGameOver);
    container.bindInstance(stateGift);
    container.bindInstance(stateEarnCoins);
    container.bindInstance(stateTutorial);
}

}  // namespace Vantry
