#pragma once

#include <string>
#include <string_view>

#include "game/themes/theme.h"

namespace Vantry {

// Values of a theme read well but meaning nothing the game can play with: a negative price
// would pay the buyer, a negative or inverted coin range takes coins away at every pickup, a
// gravity scale that is not a positive number leaves the ball floating or falling upwards.

// The first such value, as "<key path> <what is wrong>" ("coinSetting.min is 4, above
// coinSetting.max 2"); empty when every value makes sense.
std::string ThemeValueProblem(const Theme& theme);

// The first coin key absent from the theme file's text ("coinSetting.min is missing"): read as
// 0, it would make the coins worthless or the theme free without a word. Empty when all are
// there, or when the text does not read (the reader has said why).
std::string MissingCoinKey(std::string_view text);

}  // namespace Vantry
