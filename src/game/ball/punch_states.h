#pragma once

namespace Vantry {

// The states of the aim cursor.
enum class PunchStates { Rotate = 0, Power = 1, NotShown = 2 };

}  // namespace Vantry
