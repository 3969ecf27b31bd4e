#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The player's data folder: $XDG_DATA_HOME/vantry-golf, else ~/.local/share/vantry-golf
// (on Android the host gives the app's files folder instead).
std::filesystem::path defaultDataFolder();

// The game's resources root, found from the executable's own path (not the working folder):
// <exe dir>/Assets/Vantry/Resources in the build tree, once installed
// <data dir>/vantry-golf/Assets/Vantry/Resources (<exe dir>/../share/vantry-golf/... by default).
std::optional<std::filesystem::path> findResourcesRoot();
// The error line for a run that found no resources root: the folders it looked in.
std::string missingResourcesText();

}  // namespace engine
