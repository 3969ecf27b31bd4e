/*
 * Turns the gameplay settings asset into container bindings: Load reads the records, and
 * InstallBindings hands the container the shared pointers held by this object.
 */
#include "game/flow/vantry_settings_installer.h"

#include "engine/di/container.h"
#include "game/flow/settings_asset.h"

namespace Vantry {

std::shared_ptr<VantrySettingsInstaller> VantrySettingsInstaller::Load(
    engine::Resources& resources) {
    auto installer =
        ReadSettingsAsset<VantrySettingsInstaller>(resources, kResourceName, "Gameplay settings");
    // Relies on ReadSettingsAsset returning an installer even for a bad asset, since the result is
    // used unchecked; records left at their defaults are preloaded too.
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
