// The data paths on Android, in place of data_paths.cpp: the game's data is read from the APK's
// assets (through SDL_RWops, which opens them by their relative name), the player's data lives
// in the app's internal files folder.
#include <SDL_system.h>

#include "engine/app/data_paths.h"
#include "engine/resources/indexed_asset_source.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

fs::path filesFolder() {
    const char* internal = SDL_AndroidGetInternalStoragePath();
    return internal ? fs::path(internal) : fs::path();
}

// Relative to the APK's assets, where Gradle packs the game's Assets/ folder.
const fs::path& resourcesRelative() {
    static const fs::path relative = fs::path("Assets") / "Vantry" / "Resources";
    return relative;
}

}  // namespace

fs::path defaultDataFolder() {
    return filesFolder();
}

std::optional<fs::path> findResourcesRoot() {
    // The APK's folders cannot be listed; the asset index built into the game says what is
    // there, so the root is always the same name.
    return resourcesRelative();
}

std::string missingResourcesText() {
    return "The game's data folder " + resourcesRelative().string() +
           " is missing from the APK's assets";
}

std::shared_ptr<const AssetSource> openResources(const fs::path& root) {
    return std::make_shared<IndexedAssetSource>(root, builtInAssetIndex());
}

}  // namespace engine
