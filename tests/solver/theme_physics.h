#pragma once

// The ball physics each shipped theme plays with: the theme files read by the game's own theme
// list, and each one's ball material and gravity scale, as the themes controller puts them on
// the ball. A course solver bench made with one plays that theme's course.
#include <string>
#include <vector>

#include "game_bench.h"

namespace course_solver {

struct ThemePhysics {
    std::string name;       // the theme's name, as its file gives it
    std::string material;   // the resource name of its ball material, e.g. "Physics/BallSpace"
    BallPhysics physics;    // material null when it did not load (an error line says why)
};

// Every theme under Settings/Themes, in the game's menu order.
std::vector<ThemePhysics> shippedThemePhysics();

}  // namespace course_solver
