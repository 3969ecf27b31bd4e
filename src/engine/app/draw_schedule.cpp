#include "engine/app/draw_schedule.h"

#include <algorithm>

namespace engine {

DrawSchedule DrawSchedule::onlyScreenshots(const std::vector<ScriptCommand>& script,
                                           bool screenshotAtEnd,
                                           std::optional<std::uint64_t> frameLimit) {
    DrawSchedule schedule;
    schedule.everyFrame_ = false;
    // The run ends before the first quit or at the frame limit, whichever comes first.
    std::optional<std::uint64_t> end = frameLimit;
    for (const ScriptCommand& c : script) {
        if (c.kind == ScriptCommand::Kind::Quit) {
            end = end ? std::min(*end, c.frame) : c.frame;
            break;  // commands are in frame order
        }
    }
    for (const ScriptCommand& c : script) {
        // A screenshot before any frame shows the empty target, drawn or not.
        if (c.kind == ScriptCommand::Kind::Screenshot && c.frame > 0 && (!end || c.frame <= *end))
            schedule.frames_.push_back(c.frame - 1);
    }
    if (screenshotAtEnd && end && *end > 0)
        schedule.frames_.push_back(*end - 1);
    std::sort(schedule.frames_.begin(), schedule.frames_.end());
    schedule.frames_.erase(std::unique(schedule.frames_.begin(), schedule.frames_.end()),
                           schedule.frames_.end());
    return schedule;
}

bool DrawSchedule::draws(std::uint64_t frame) const {
    return everyFrame_ || std::binary_search(frames_.begin(), frames_.end(), frame);
}

}  // namespace engine
