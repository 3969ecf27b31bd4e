#pragma once

#include <string_view>

namespace Vantry {

// Diagnostics for development builds only (sign-in, score reports, leaderboard buttons): the
// line reaches the engine log while the development switch is on and is dropped otherwise.
class DebugDevBuild {
  public:
    DebugDevBuild() = delete;
    static void Log(std::string_view message);
};

}  // namespace Vantry
