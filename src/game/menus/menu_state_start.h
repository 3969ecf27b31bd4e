#pragma once

#include "game/menus/menu_state.h"

namespace Vantry {

// InGameStart: readies the HUD for a hole: full clock, the level number, and an interstitial
// from the host ad bridge when the level number has gone up (after every completed hole).
class MenuStateStart final : public MenuState {
  public:
    explicit MenuStateStart(MenuHandler* handler) : MenuState(handler) {}

    void Start() override;
    void Stop() override;
};

}  // namespace Vantry
