#include "game/themes/theme_assets.h"

#include "engine/resources/resources.h"
#include "game/flow/constants.h"
#include "game/util/tools.h"

namespace Vantry {

std::string ThemeAssetWhere(std::string_view themeName, const char* field, std::string_view path) {
    std::string shown;
    for (char c : path)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return "Theme " + std::string(themeName) + ": " + field + " \"" + shown + "\" ";
}

std::shared_ptr<engine::Resource> LoadThemeResource(engine::Resources& resources,
                                                    std::string_view themeName, const char* field,
                                                    std::string_view path) {
    const std::string where = ThemeAssetWhere(themeName, field, path);
    // The part before the resources folder is cut off below: a NUL there would pass unseen.
    if (path.find('\0') != std::string_view::npos) {
        engine::Log::error(where + "holds a NUL byte; the old one stays");
        return nullptr;
    }
    const std::string name = Tools::ResourceNameOf(path);
    if (name.empty()) {
        engine::Log::error(where + "names no file under " + Constants::_resources +
                           "; the old one stays");
        return nullptr;
    }
    const std::size_t errorsBefore = engine::Log::errorCount();
    if (!resources.exists(name)) {
        // A name that would leave the folder has had its line from exists() already.
        if (engine::Log::errorCount() != errorsBefore)
            return nullptr;
        const std::string file =
            std::string(path.substr(path.find(Constants::_resources) + Constants::_resources.size()));
        const std::string what = resources.describeFile(file);
        if (what.empty())
            engine::Log::error(where + "names a kind of file the game does not load; the old "
                                       "one stays");
        else if (what == "a missing file")
            engine::Log::error(where + "names a missing file; the old one stays");
        else
            engine::Log::error(where + "names " + what + ", not a file; the old one stays");
        return nullptr;
    }
    std::shared_ptr<engine::Resource> found = resources.loadAny(name);
    // A file that is there but does not load has had its line from the loader.
    return found;
}

}  // namespace Vantry
