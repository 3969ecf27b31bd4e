#pragma once

namespace Vantry {

// The kinds of menu state; each value names one MenuState class (MenuStateFactory).
enum class MenuStates {
    TapToStart = 0,    // MenuStateTapToStart
    InGameStart = 1,   // MenuStateStart
    InGameTimer = 2,   // MenuStateTimerShow
    GameOver = 3,      // MenuStateGameOver
    ShowText = 4,      // MenuStateShowText
    RateUs = 5,        // MenuStateRateUs
    Gift = 6,          // MenuStateGift
    EarnCoins = 7,     // MenuStateEarnCoins
    ThemeShow = 8,     // MenuStateTheme
    Revive4Video = 9,  // MenuStateReviveForVideo
    Tutorial = 10,     // MenuStateTutorial
};

inline constexpr int kMenuStatesCount = 11;

// The kind's name ("InGameTimer"); "unknown" outside the enumeration.
const char* MenuStateName(MenuStates state);

}  // namespace Vantry
