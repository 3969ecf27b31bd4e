#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/resources/asset_source.h"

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
// The reader of the data under that root: the files on the disk, or (on Android, and on the
// desktop with VANTRY_ASSET_INDEX=1 in the environment) the files the asset index built into
// the game lists, opened through SDL_RWops.
std::shared_ptr<const AssetSource> openResources(const std::filesystem::path& root);

}  // namespace engine
