#pragma once

#include <functional>
#include <memory>

#include "engine/app/game_module.h"

namespace engine {

using GameFactory = std::function<std::unique_ptr<GameModule>()>;

// The whole program: reads the command line, opens the display, data folder and resources,
// starts the game and runs frames until the player quits, the frame limit or a script's quit;
// then writes the report, screenshot and statistics that were asked for. Returns the exit
// status: 0, 1 when something asked for could not be done, 2 for bad arguments or scripts.
int runApp(int argc, const char* const* argv, const GameFactory& makeGame);

}  // namespace engine
