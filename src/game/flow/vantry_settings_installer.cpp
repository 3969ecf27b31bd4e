#include "game/flow/vantry_settings_installer.h"

#include "engine/core/log.h"
#include "engine/di/container.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace Vantry {

std::shared_ptr<VantrySettingsInstaller> VantrySettingsInstaller::Load(
    engine::Resources& resources) {
    auto installer = std::make_shared<VantrySettingsInstaller>();
    auto text = resources.load<engine::TextAsset>(kResourceName);
    if (!text) {
        engine::Log::error("Gameplay settings \"" + kResourceName +
                           "\" are missing; built-in defaults are used");
        return installer;
    }
    engine::readRecordText(text->text(), *installer, kResourceName + ".json");
    installer->ballStatePunched->Preload();
    return installer;
}

void VantrySettingsInstaller::InstallBindings(engine::Container& container) {
    container.bindInstance(gameController);
    container.bindInstance(ballStatePunched);
    container.bindInstance(ballStateDead);
    container.bindInstance(punchCursor);
    container.bindInstance(punchStateRotate);
    container.bindInstance(punchStatePower);
    container.bindInstance(themeData);
    container.bindInstance(levels);
    container.bindInstance(camera);
    container.bindInstance(cameraRatio);
    container.bindInstance(windSpeed);
    container.bindInstance(leaderBoard);
    container.bindInstance(share);
}

}  // namespace Vantry
