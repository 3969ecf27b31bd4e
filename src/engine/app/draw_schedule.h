#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/app/input_script.h"

namespace engine {

// Which frames a run draws: every one, or for --no-draw only those a screenshot shows. A
// script's screenshot at frame f shows frame f - 1 (commands run at the start of their frame,
// before it is updated); the end-of-run screenshot shows the last frame run: the one before
// --frames N stops the run (N - 1) or before a script's quit.
class DrawSchedule {
  public:
    // Draws every frame.
    DrawSchedule() = default;
    static DrawSchedule onlyScreenshots(const std::vector<ScriptCommand>& script,
                                        bool screenshotAtEnd,
                                        std::optional<std::uint64_t> frameLimit);

    // Allocates nothing.
    bool draws(std::uint64_t frame) const;

  private:
    bool everyFrame_ = true;
    std::vector<std::uint64_t> frames_;  // ascending, without repeats
};

}  // namespace engine
