// Vantry Golf: the program's entry. The engine runs the frames; the game plugs in as a module.
#include <memory>

#include "engine/app/app.h"
#include "game/flow/vantry_game.h"

int main(int argc, char** argv) {
    return engine::runApp(argc, argv, [] { return std::make_unique<Vantry::VantryGame>(); });
}
