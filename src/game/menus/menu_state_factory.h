#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/di/extra_args.h"
#include "game/menus/menu_states.h"

namespace engine {
class Container;
}

namespace Vantry {

class MenuState;

// A programming error of the menus: a state asked for by a value outside MenuStates.
class MenuAssertionError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Makes a fresh menu state of the asked kind through the container, which fills the state's
// records and services from its bindings and its extra parameters from the arguments (matched
// by type; an argument no parameter takes is a wiring error).
class MenuStateFactory {
  public:
    explicit MenuStateFactory(engine::Container& container);

    // A new state of that kind, not yet started; nullptr for a kind this build has no panel
    // for (the tutorial). A value outside MenuStates throws MenuAssertionError.
    std::shared_ptr<MenuState> Create(MenuStates state, const engine::ExtraArgs& constructorArgs);

    // Throws MenuAssertionError for a value outside MenuStates; does nothing otherwise.
    static void CheckKind(MenuStates state);
    // Whether the kind has a state class in this build.
    static bool IsAvailable(MenuStates state);

    // Binds the container factories of the menu states.
    static void BindStates(engine::Container& container);

  private:
    engine::Container* container;
};

}  // namespace Vantry
