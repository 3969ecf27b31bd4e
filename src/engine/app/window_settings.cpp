/*
 * Loads the stored window state, merges it with the command line at launch, then follows the
 * display and saves changes at a limited rate. Three states drive the saving: the current one, the
 * one known to be in the file, and one held back until the interval has passed. The last of these
 * needs flush() at exit, or it is lost.
 */
#include "engine/app/window_settings.h"

#include "engine/app/command_line.h"
#include "engine/render/detail/display.h"

namespace engine {

WindowSettings::WindowSettings(std::filesystem::path file)
    : file_(std::move(file), "window settings") {
    if (file_.path().empty())
        return;
    Record record;
    if (file_.load(record, check) == RecordFile::Opened::Loaded) {
        // Also taken as already written, so a launch that changes nothing saves nothing.
        stored_ = WindowState{record.width, record.height, record.fullscreen};
        written_ = stored_;
    }
}

std::string WindowSettings::check(const Record& record) {
    if (record.format != kFormat)
        return "format " + std::to_string(record.format) + " is not " + std::to_string(kFormat);
    auto side = [](int v) { return v >= 1 && v <= kMaxSide; };
    if (!side(record.width) || !side(record.height))
        return "the size " + std::to_string(record.width) + "x" + std::to_string(record.height) +
               " is not from 1 to " + std::to_string(kMaxSide) + " a side";
    return {};
}

WindowState WindowSettings::launch(const Options& options) {
    WindowState state = stored_.value_or(WindowState{options.width, options.height, false});
    if (options.sizeGiven) {
        state.width = options.width;
        state.height = options.height;
    }
    if (options.fullscreen)
        state.fullscreen = true;
    current_ = state;
    return state;
}

void WindowSettings::follow(const Display& display, Clock::time_point t) {
    current_.fullscreen = display.fullscreen();
    if (!current_.fullscreen) {
        int width = 0;
        int height = 0;
        display.windowSize(width, height);
        // A size without area is ignored and the last usable one stays, since check() would refuse
        // such a record at the next launch.
        if (width > 0 && height > 0) {
            current_.width = width;
            current_.height = height;
        }
    }
    update(current_, t);
}

void WindowSettings::update(const WindowState& now, Clock::time_point t) {
    // A window back at its saved state needs no write, so a change held back earlier is dropped
    // too.
    if (written_ == now) {
        pending_.reset();
        return;
    }
    // After a write at 0 s, changes at 0.2 s and 0.6 s each replace the pending state; the first
    // call at 1 s or later writes whatever the window is then.
    if (lastWrite_ && t - *lastWrite_ < kMinInterval) {
        pending_ = now;
        return;
    }
    lastWrite_ = t;
    write(now);
}

void WindowSettings::flush() {
    if (pending_)
        write(*pending_);
}

void WindowSettings::write(const WindowState& state) {
    pending_.reset();
    if (file_.path().empty() || !file_.writable() || saveFailed_)
        return;
    Record record{kFormat, state.width, state.height, state.fullscreen};
    ++writes_;
    if (file_.save(record))
        written_ = state;
    else
        saveFailed_ = true;  // said once; the window is not worth a line a second
}

}  // namespace engine
