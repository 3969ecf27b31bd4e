// Vantry Golf: the program's entry. The engine runs the frames; the game plugs in as a module.
#include "engine/app/app.h"

int main(int argc, char** argv) {
    return engine::runApp(argc, argv, nullptr);
}
