/*
 * Turns a folder of theme files into the ordered list the shop and the controller work from. Each
 * file is read into a record, checked for a name, for its coin keys and for sensible values, and
 * then compared with the themes already accepted; a failure skips that file alone. The survivors
 * are sorted by menu order, and FindTheme later looks them up by name without regard to case.
 */
#include "game/themes/theme_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "game/services/prefs_center.h"
#include "game/themes/theme_checks.h"

namespace Vantry {

// The results are literals, so the pointer stays valid for the whole run. A value outside the enum
// gives "Normal".
const char* ThemesTypeName(ThemesType type) {
    switch (type) {
        case ThemesType::Normal:
            return "Normal";
        case ThemesType::Desert:
            return "Desert";
        case ThemesType::Winter:
            return "Winter";
        case ThemesType::Space:
            return "Space";
        case ThemesType::Maya:
            return "Maya";
        case ThemesType::Harbor:
            return "Harbor";
    }
    return "Normal";
}

std::vector<Theme> LoadThemeList(engine::Resources& resources, std::string_view folder) {
    struct Loaded {
        Theme theme;
        std::string file;
    };
    std::vector<Loaded> loaded;
    // No folder is no theme: the caller says so in its own one line.
    if (!resources.folderExists(folder))
        return {};
    // The order of this walk matters: of two files with the same theme name, the earlier one keeps
    // it.
    for (const auto& asset : resources.loadAll<engine::TextAsset>(folder)) {
        Loaded entry;
        entry.file = asset->fileName();
        // The reader's own line names the file and what is wrong with it.
        if (!engine::readRecordText(asset->text(), entry.theme, entry.file))
            continue;
        if (entry.theme.name.empty()) {
            engine::Log::error("Theme file " + entry.file + " has no name; it is skipped");
            continue;
        }
        // Missing keys are looked for first because the record already holds 0 for them: with min
        // 4 and no max, the value check would blame min for being above max 0.
        std::string problem = MissingCoinKey(asset->text());
        if (problem.empty())
            problem = ThemeValueProblem(entry.theme);
        if (!problem.empty()) {
            engine::Log::error("Theme file " + entry.file + ": " + problem + "; it is skipped");
            continue;
        }
        // The unlock key and the current theme use the name in lower case: two themes that
        // differ only in case would share them.
        const std::string lower = PrefsCenter::ToLower(entry.theme.name);
        // Only accepted themes are compared, so a file skipped for a bad value leaves its name
        // free for a later file.
        auto same = std::find_if(loaded.begin(), loaded.end(), [&lower](const Loaded& other) {
            return PrefsCenter::ToLower(other.theme.name) == lower;
        });
        if (same != loaded.end()) {
            engine::Log::error("Theme file " + entry.file + " names the theme \"" +
                               entry.theme.name + "\", which " + same->file +
                               " already has; it is skipped");
            continue;
        }
        loaded.push_back(std::move(entry));
    }
    // Stable, so orders 2, 1, 1 for files a, b, c give b, c, a.
    std::stable_sort(loaded.begin(), loaded.end(), [](const Loaded& a, const Loaded& b) {
        return a.theme.menuSettings.orderInMenu < b.theme.menuSettings.orderInMenu;
    });
    std::vector<Theme> themes;
    themes.reserve(loaded.size());
    for (Loaded& entry : loaded)
        themes.push_back(std::move(entry.theme));
    return themes;
}

// The result points into the vector, so it is good only until the vector is changed or destroyed.
const Theme* FindTheme(const std::vector<Theme>& themes, std::string_view name) {
    const std::string lower = PrefsCenter::ToLower(name);
    for (const Theme& theme : themes)
        if (PrefsCenter::ToLower(theme.name) == lower)
            return &theme;
    return nullptr;
}

}  // namespace Vantry
