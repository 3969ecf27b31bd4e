#pragma once

#include <string>

#include "engine/core/multicast.h"

namespace Vantry {

// Fired by a shop card after a purchase; the shop panel refreshes its balance.
struct SignalThemeBuy {
    engine::Multicast<> OnFire;
    void Fire() const { OnFire.invoke(); }
};

// Fired by a shop card after every selection, with the theme's name; the themes controller
// applies that theme.
struct SignalThemeSelect {
    engine::Multicast<const std::string&> OnFire;
    void Fire(const std::string& themeName) const { OnFire.invoke(themeName); }
};

}  // namespace Vantry
