#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/themes/theme.h"

namespace engine {
class Resources;
}

namespace Vantry {

// The themes the game knows by name: the start-up restore walks them in this order.
enum class ThemesType { Normal = 0, Desert = 1, Winter = 2, Space = 3, Maya = 4, Harbor = 5 };
inline constexpr int kThemesTypeCount = 6;
const char* ThemesTypeName(ThemesType type);

// Reads every text resource under `folder` as a Theme, in file-name order, then orders them by
// menuSettings.orderInMenu (a stable sort). A file that is not a JSON object, holds a value of
// the wrong kind, has no name, lacks a coin key or holds a value out of its sense (see
// theme_checks.h) gives one error line naming it and the field, and is skipped; so is a theme
// whose name another theme already has, ignoring case. The others load. A file name under the
// folder that is not a file (a directory, a FIFO) gets its line from the resources.
std::vector<Theme> LoadThemeList(engine::Resources& resources, std::string_view folder);

// The first theme whose name equals `name` ignoring case; nullptr when none does.
const Theme* FindTheme(const std::vector<Theme>& themes, std::string_view name);

}  // namespace Vantry
