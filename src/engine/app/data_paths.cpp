#include "engine/app/data_paths.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

fs::path defaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "vantry-golf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "vantry-golf";
    return fs::current_path() / "vantry-golf-data";
}

std::optional<fs::path> findResourcesRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::nullopt;
    const fs::path relative = fs::path("Assets") / "Vantry" / "Resources";
    // The build sets the way from the installed binary's folder to the installed data, so a
    // custom layout (Debian's games/ and share/games/, say) is found too.
    const fs::path installed = (exe.parent_path() / VANTRY_DATA_FROM_BIN).lexically_normal();
    for (const fs::path& base : {exe.parent_path(), installed}) {
        fs::path candidate = base / relative;
        if (fs::is_directory(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace engine
