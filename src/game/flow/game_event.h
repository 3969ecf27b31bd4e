#pragma once

#include "engine/core/multicast.h"

namespace engine {
class CommandHooks;
}

namespace Vantry {

// The static hub through which the flight state, the camera and the menu states tell the game
// controller and the themes controller that a shot, a hole or a run has ended. Each callback
// starts with one handler that does nothing, so firing one nobody listens to is always safe.
class GameEvent {
  public:
    GameEvent() = delete;

    // isGroundTouch: the ball touched the ground after leaving the tee before it dropped in.
    static inline engine::Multicast<bool> OnLevelComplete;
    static inline engine::Multicast<> OnGameOverFromClose;
    static inline engine::Multicast<> OnOutOfBounds;
    static inline engine::Multicast<> OnTimeUp;
    static inline engine::Multicast<> OnNewSpot;
    // isReActiveCoin: bring the level's coins back.
    static inline engine::Multicast<bool> OnRestartLevel;
    static inline engine::Multicast<> OnRestartGame;

    // Every callback back to its single do-nothing handler (a new run of the app, tests).
    static void Reset();
};

// Debug triggers that force the game controller into a situation; nothing in the game fires
// them. Reached from input scripts as "GameTestEvent.<name>" (see RegisterGameTestEvents).
class GameTestEvent {
  public:
    GameTestEvent() = delete;

    static inline engine::Multicast<> RestartLevel;
    static inline engine::Multicast<> RestartNewGame;
    static inline engine::Multicast<> GameOver;
    static inline engine::Multicast<> GameOverWithGift;
    static inline engine::Multicast<> GameOverWithVideo;
    static inline engine::Multicast<> OutOfBounds;
    static inline engine::Multicast<> OnTimeUp;
    static inline engine::Multicast<bool> LevelComplete;

    static void Reset();
};

// Registers one script trigger per GameTestEvent callback, named "GameTestEvent.RestartLevel"
// ... "GameTestEvent.LevelComplete". LevelComplete takes "true"/"false" (or 1/0), false when
// no argument is given; any other argument gives an error line and fires nothing. The other
// triggers ignore an argument.
void RegisterGameTestEvents(engine::CommandHooks& hooks);

}  // namespace Vantry
