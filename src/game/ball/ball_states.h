#pragma once

namespace Vantry {

// The states the ball can be put in; each value names one BallState class.
enum class BallStates {
    Start = 0,    // BallStateStart: resting on the tee, physics off
    Punched = 1,  // BallStatePunched: in flight until the shot is decided
    Dead = 2,     // BallStateDead: the lost-ball animation
    None = 3,     // BallStateNone: does nothing
};

// The shot control chosen for the whole game.
enum class BallCtrlTypes {
    RotateAndPower = 0,  // swinging arrow, then the pulsing power gauge
    Pull = 1,            // slingshot pull and release
};

}  // namespace Vantry
