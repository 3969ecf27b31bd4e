#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine {

// One line of an input script: "<frame> <command> [args]", applied at the start of that frame
// (counted from 0).
struct ScriptCommand {
    enum class Kind {
        Press,
        Release,
        Pointer,
        Key,
        Relay,
        Trigger,
        Report,
        Screenshot,
        Quit,
        PadButton,
        PadAxis,
        PadConnect,
        PadDisconnect
    };

    std::uint64_t frame = 0;
    Kind kind = Kind::Quit;
    float x = 0.0f;  // Pointer: screen pixels, origin top-left
    float y = 0.0f;
    Key key = Key::A;   // Key
    bool down = false;  // Key and PadButton
    int padSlot = 0;    // the Pad kinds: Input's slot, one less than the script's pad number
    PadButton button = PadButton::A;
    PadAxis axis = PadAxis::LeftX;
    float value = 0.0f;  // PadAxis: -1..1
    std::string name;    // Relay and Trigger: "CLASS.METHOD"; Report and Screenshot: the file
    std::string arg;     // Trigger's optional argument
    bool hasArg = false;
    int line = 0;  // 1-based line in the script file

    bool operator==(const ScriptCommand&) const = default;
};

// Either the commands, or an error "FILE:LINE: problem" (commands then empty).
struct ParseScriptResult {
    std::vector<ScriptCommand> commands;
    std::string error;
};

// Script text: one command per line; '#' starts a comment anywhere; blank lines are skipped;
// fields are separated by spaces or tabs; frames never go down from one line to the next. A
// pad's buttons and stick are only scripted while it is connected ("pad N connect").
ParseScriptResult parseInputScript(std::string_view text, std::string_view fileName);
ParseScriptResult loadInputScript(const std::string& path);
// The script file's bytes in text; false, with "FILE: cannot read the input script (why)" in
// error, when it cannot be read.
bool readInputScriptText(const std::string& path, std::string& text, std::string& error);

// Replays a script frame by frame: input commands go straight to the input state, the rest
// are handed back for the app to run.
class InputScriptPlayer {
  public:
    explicit InputScriptPlayer(std::vector<ScriptCommand> commands);

    // Applies press/release/pointer/key/pad commands of this frame (and of any earlier frame not
    // yet played) to Input in file order; fills outOthers with the frame's other commands.
    // outOthers is cleared first; it grows only on the first call, to the most any frame needs.
    void commandsFor(std::uint64_t frame, std::vector<const ScriptCommand*>& outOthers);
    bool finished() const { return next_ == commands_.size(); }

  private:
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    std::size_t mostOthersInAFrame_ = 0;
};

// Writes an input script as the run goes, in the format parseInputScript reads.
class InputScriptRecorder {
  public:
    InputScriptRecorder() = default;
    ~InputScriptRecorder();
    InputScriptRecorder(const InputScriptRecorder&) = delete;
    InputScriptRecorder& operator=(const InputScriptRecorder&) = delete;

    // False, with an error line, when the file cannot be created. The header's lines (see
    // replay_header.h) come first, then a blank line.
    bool open(const std::string& path, std::string_view header = {});
    void recordPress(std::uint64_t frame);
    void recordRelease(std::uint64_t frame);
    void recordPointer(std::uint64_t frame, float x, float y);
    // Keys scripts cannot name (Enter) are left out.
    void recordKey(std::uint64_t frame, Key key, bool down);
    // The pads' connections, buttons and sticks as Input holds them this frame, as far as
    // they changed since the last call: connections, then buttons, then stick values.
    void recordPads(std::uint64_t frame);
    // Any other command, written as given ("relay Menu.BtnPlay", "quit").
    void recordLine(std::uint64_t frame, std::string_view commandText);
    // Flushes and closes; false, with an error line, when the file could not be written
    // completely. True when nothing was open.
    bool close();

  private:
    // What the recording has said of each pad so far.
    struct RecordedPad {
        bool connected = false;
        std::array<float, static_cast<std::size_t>(PadAxis::Count)> axes{};
    };

    std::FILE* file_ = nullptr;
    std::string path_;
    std::array<RecordedPad, Input::kPadSlots> pads_{};
};

}  // namespace engine
