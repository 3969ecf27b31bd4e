#pragma once

// Theme files: one file in a themes folder of its own, read by the game's theme list.
#include "../fuzz_support.h"
#include "engine/resources/resources.h"
#include "game/themes/theme_checks.h"
#include "game/themes/theme_list.h"

namespace fuzz {

inline void themeEntry(std::string_view input) {
    beginInput();
    writeFresh("Settings/Themes/Fuzz.json", input);
    engine::Resources resources(scratch());
    std::vector<Vantry::Theme> themes = Vantry::LoadThemeList(resources, "Settings/Themes");
    if (themes.empty()) {
        requireErrorLine();
        return;
    }
    // A theme let through makes sense as a whole.
    if (!Vantry::ThemeValueProblem(themes.front()).empty() || themes.front().name.empty())
        broken("a theme that makes no sense was let through");
    Vantry::FindTheme(themes, themes.front().name);
}

}  // namespace fuzz
