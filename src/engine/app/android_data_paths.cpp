// The data paths on Android, in place of data_paths.cpp: the player's data and the game's data
// both live in the app's internal files folder, where the activity unpacks the APK's Assets/.
#include <SDL_system.h>

#include "engine/app/data_paths.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

fs::path filesFolder() {
    const char* internal = SDL_AndroidGetInternalStoragePath();
    return internal ? fs::path(internal) : fs::path();
}

const fs::path& resourcesRelative() {
    static const fs::path relative = fs::path("Assets") / "Vantry" / "Resources";
    return relative;
}

}  // namespace

fs::path defaultDataFolder() {
    return filesFolder();
}

std::optional<fs::path> findResourcesRoot() {
    std::error_code ec;
    fs::path candidate = filesFolder() / resourcesRelative();
    if (!filesFolder().empty() && fs::is_directory(candidate, ec))
        return candidate;
    return std::nullopt;
}

std::string missingResourcesText() {
    return "The game's data folder " + resourcesRelative().string() +
           " is missing from the app's files folder " + filesFolder().string() +
           ": the activity unpacks it from the APK at start";
}

}  // namespace engine
