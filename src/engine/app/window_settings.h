#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/record_file.h"

namespace engine {

class Display;
struct Options;

// The window as the player left it: its size in windowed mode and whether it was full screen.
struct WindowState {
    int width = 960;
    int height = 640;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

// Remembers the window between launches in a small file of its own in the data folder,
// kFileName, apart from the player's store:
//   {"format": 1, "width": 1280, "height": 720, "fullscreen": false}
// kept through RecordFile (replaced atomically; one that cannot be used is moved aside with one
// error line and the defaults hold). The launch opens the stored window unless the command
// line says otherwise: --size and --fullscreen given explicitly win. The launch's window is
// then the one remembered, and so is every later change, written at most once per
// kMinInterval (a drag of the window's edge changes its size many times a second) and at
// exit. Headless runs have no window and make no WindowSettings.
class WindowSettings {
  public:
    using Clock = std::chrono::steady_clock;
    static inline const std::string kFileName = "window.json";
    static constexpr int kFormat = 1;
    static constexpr int kMaxSide = 16384;
    static constexpr Clock::duration kMinInterval = std::chrono::seconds(1);

    // Reads the file (an empty path: nothing is read or written).
    explicit WindowSettings(std::filesystem::path file);

    // What the file held, when it held a usable record.
    const std::optional<WindowState>& stored() const { return stored_; }
    // The window to open: the stored one, with what the command line gave explicitly instead.
    // It is the window followed from then on.
    WindowState launch(const Options& options);

    // Reads the window's state from the display (its size only while it is not full screen:
    // the size kept is the windowed one) and updates with it. Called once a frame.
    void follow(const Display& display, Clock::time_point t);
    // The window as it is now, at time t: written when it differs from what was last written
    // and kMinInterval has passed since the last write; otherwise kept for a later call.
    void update(const WindowState& now, Clock::time_point t);
    // Writes a state update() has kept back (at exit).
    void flush();
    // After a write that failed (one error line) nothing more is written this run.
    // Writes so far, for tests.
    int writes() const { return writes_; }

  private:
    struct Record {
        int format = kFormat;
        int width = 0;
        int height = 0;
        bool fullscreen = false;
        template <class V>
        void visitFields(V& v) {
            v.field("format", format);
            v.field("width", width);
            v.field("height", height);
            v.field("fullscreen", fullscreen);
        }
    };
    static std::string check(const Record& record);
    void write(const WindowState& state);

    RecordFile file_;
    std::optional<WindowState> stored_;
    WindowState current_;
    // What the file holds now (nothing yet when it holds nothing usable).
    std::optional<WindowState> written_;
    std::optional<WindowState> pending_;
    std::optional<Clock::time_point> lastWrite_;
    int writes_ = 0;
    bool saveFailed_ = false;
};

}  // namespace engine
