#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The player's data folder: $XDG_DATA_HOME/vantry-golf, else ~/.local/share/vantry-golf
// (on Android the host gives the app's files folder instead).
std::filesystem::path defaultDataFolder();

// The game's resources root, found beside the executable: <exe dir>/Assets/Vantry/Resources in
// the build tree, <exe dir>/../share/vantry-golf/Assets/Vantry/Resources once installed.
std::optional<std::filesystem::path> findResourcesRoot();
// The error line for a run that found no resources root: the folders it looked in.
std::string missingResourcesText();

}  // namespace engine
