/*
 * Watches the window's events for the frame loop and gives each frame its time step. Going to the
 * background blocks inside the event poll with sound paused; the return sets a flag that the
 * following nextDelta() call uses up.
 */
#include "engine/app/detail/window_frames.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/input/detail/sdl_input.h"

namespace engine {

WindowFrames::WindowFrames(SdlInput& input, float nominalDelta, bool measured,
                           Clock::time_point start)
    : input_(input), nominal_(nominalDelta), measured_(measured), previous_(start) {}

bool WindowFrames::pollEvents() {
    waited_ = false;
    bool keepRunning = input_.pollEvents();
    if (keepRunning && input_.inBackground()) {
        waited_ = true;
        if (onBackground)
            onBackground();
        // Sound stops with the clock and goes on with it.
        Audio::setPaused(true);
        keepRunning = input_.waitWhileInBackground();
        // Sound is released even when the wait ended in a quit, so the process-wide pause never
        // outlasts this call.
        Audio::setPaused(false);
        if (keepRunning) {
            resumed_ = true;
            ++resumes_;
        }
    }
    return keepRunning;
}

float WindowFrames::nextDelta(Clock::time_point frameStart) {
    const Clock::time_point previous = previous_;
    // Moved on even when the nominal step is returned, so the frame after a resume measures from
    // here and does not count the time away.
    previous_ = frameStart;
    if (resumed_ || !measured_) {
        resumed_ = false;
        return nominal_;
    }
    return std::min(kMaxDelta, std::chrono::duration<float>(frameStart - previous).count());
}

}  // namespace engine
