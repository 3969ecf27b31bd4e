#include "engine/app/data_paths.h"

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/file_asset_source.h"
#include "engine/resources/file_text.h"
#include "engine/resources/indexed_asset_source.h"

namespace engine {
namespace fs = std::filesystem;

fs::path defaultDataFolder() {
    // An unset, empty or relative XDG_DATA_HOME falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "vantry-golf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "vantry-golf";
    return fs::current_path() / "vantry-golf-data";
}

namespace {

const fs::path& resourcesRelative() {
    static const fs::path relative = fs::path("Assets") / "Vantry" / "Resources";
    return relative;
}

// The folders the resources root may lie in, nearest first; none when the executable's own
// path is unknown.
std::vector<fs::path> resourcesBases() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    // The build sets the way from the installed binary's folder to the installed data, so a
    // custom layout (Debian's games/ and share/games/, say) is found too.
    return {exe.parent_path(), (exe.parent_path() / VANTRY_DATA_FROM_BIN).lexically_normal()};
}

}  // namespace

std::optional<fs::path> findResourcesRoot() {
    std::error_code ec;
    for (const fs::path& base : resourcesBases()) {
        fs::path candidate = base / resourcesRelative();
        if (fs::is_directory(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

std::string missingResourcesText() {
    std::vector<fs::path> bases = resourcesBases();
    if (bases.empty())
        return "The game's data folder " + resourcesRelative().string() +
               " is missing: the executable's own folder is unknown";
    return "The game's data folder " + resourcesRelative().string() + " is missing: looked in " +
           bases[0].string() + " and " + bases[1].lexically_normal().string();
}

std::shared_ptr<const AssetSource> openResources(const fs::path& root) {
    // For tests of the Android reading path: "1" takes the built-in index, another value
    // names a file holding one.
    const char* setting = std::getenv("VANTRY_ASSET_INDEX");
    const std::string_view indexed = setting ? setting : "";
    if (indexed.empty() || indexed == "0")
        return std::make_shared<FileAssetSource>(root);
    if (indexed == "1")
        return std::make_shared<IndexedAssetSource>(root, builtInAssetIndex());
    std::optional<std::string> index = readWholeFile(fs::path(indexed));
    if (!index)
        Log::error("Cannot read the asset index " + std::string(indexed));
    return std::make_shared<IndexedAssetSource>(root, index ? *index : std::string());
}

}  // namespace engine
