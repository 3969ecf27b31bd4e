/*
 * Turns script text into a checked list of commands, plays that list into Input frame by frame,
 * and writes a live run back out as the same kind of text. Parsing cuts a line into fields, finds
 * the command in a table, reads its arguments into a ScriptCommand and gives up at the first bad
 * line. The player holds one cursor into the finished list and relies on the frame order that the
 * parser enforces. The recorder takes key, button and axis names from Input, as the parser does,
 * and its record calls write nothing while no file is open.
 */
#include "engine/app/input_script.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/log.h"

namespace engine {
namespace {

using Kind = ScriptCommand::Kind;

// The keypad's Enter is not part of what scripts may press.
constexpr Key kScriptKeys[] = {
    Key::A,           Key::S,           Key::Escape, Key::Up,    Key::Down, Key::Left,  Key::Right,
    Key::Joy1Button0, Key::Joy2Button0, Key::Return, Key::Space, Key::F11,  Key::Select};

// The longest valid line, "10 pad 1 axis AXIS 0.5", has six fields. The two spare places let a
// line with a surplus argument reach the message that tells the expected form.
constexpr std::size_t kMaxFields = 8;

// The items are views into the script text, so they hold only while that text lives. Items from
// count on are empty.
struct Fields {
    std::array<std::string_view, kMaxFields> items;
    std::size_t count = 0;
    bool tooMany = false;
};

// '\r' counts as a space so that files with CRLF line ends parse: a line cut at '\n' still ends in
// it.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Skips a run of spaces, then takes the run of other characters after it, until the line or the
// room in items ends.
Fields splitFields(std::string_view line) {
    Fields f;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !isSpace(line[i]))
            ++i;
        // Nothing but spaces was left. Without this stop "5 quit " would gain an empty third
        // field.
        if (i == start)
            break;
        // Tested once a further field has been found, so a line of exactly eight fields is not
        // marked.
        if (f.count == kMaxFields) {
            f.tooMany = true;
            break;
        }
        f.items[f.count++] = line.substr(start, i - start);
    }
    return f;
}

// Takes plain decimal digits that fit in 64 bits; a sign or an empty field is refused.
bool parseFrame(std::string_view text, std::uint64_t& out) {
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end check refuses a number with something after it: "12a" stops at the 'a'. A value too
    // large for 64 bits comes back as an error in ec.
    return ec == std::errc{} && end == text.data() + text.size();
}

bool parseCoordinate(std::string_view text, float& out) {
    // A plain decimal number: from_chars alone would also take "inf" and "nan".
    std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
    // After one optional minus the text must go on with a digit or a dot, so "-.5" and "1e3" get
    // through while "+1", "-" and "-inf" do not.
    if (digits.empty() ||
        !(digits.front() == '.' || (digits.front() >= '0' && digits.front() <= '9')))
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && std::isfinite(out);
}

// ASCII letters, digits and underscores, with no digit in front, whatever the locale.
bool isIdentifier(std::string_view text) {
    if (text.empty())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// "Identifier.Identifier", as relays and triggers are named.
bool isDottedName(std::string_view text) {
    // Splits at the first dot. A second one lands in the right half, where isIdentifier refuses
    // it, so "A.B.C" fails, as do "A." and ".B".
    std::size_t dot = text.find('.');
    return dot != std::string_view::npos && isIdentifier(text.substr(0, dot)) &&
           isIdentifier(text.substr(dot + 1));
}

// Leaves out untouched when the name is not in the list. recordKey uses the same search to learn
// whether a script could name a key.
bool scriptKey(std::string_view name, Key& out) {
    for (Key k : kScriptKeys) {
        if (name == Input::keyName(k)) {
            out = k;
            return true;
        }
    }
    return false;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// "a, b, c": the names a script may use, for error lines.
template <typename Enum>
std::string namesOf(const char* (*name)(Enum), int count) {
    // Goes through the values 0 to count - 1, so the enum has to be numbered from zero without
    // gaps, as one that ends in Count is.
    std::string out;
    for (int i = 0; i < count; ++i)
        out += std::string(out.empty() ? "" : ", ") + name(static_cast<Enum>(i));
    return out;
}

// The inner quotes look unbalanced because readArguments puts one more on each side; the error
// line then shows three separately quoted forms.
constexpr const char* kPadUsage =
    "pad N BUTTON down|up', 'pad N axis AXIS VALUE' or 'pad N connect|disconnect";

// "pad N ...": which pad, then one of its three forms.
std::string readPadArguments(const std::string_view* args, std::size_t argCount, ScriptCommand& c) {
    // readArguments has already made sure of two to four arguments, so the first two can be read
    // here. Each form below checks argCount before it touches args[2].
    if (args[0] != "1" && args[0] != "2")
        return "pad number must be 1 or 2, not " + quoted(args[0]);
    c.padSlot = args[0] == "1" ? 0 : 1;
    const std::string_view what = args[1];
    // The words connect, disconnect and axis are tried before the button names, so a button with
    // one of these names could not be scripted.
    if (what == "connect" || what == "disconnect") {
        if (argCount != 2)
            return std::string("wrong number of arguments for 'pad N ") + std::string(what) + "'";
        c.kind = what == "connect" ? Kind::PadConnect : Kind::PadDisconnect;
        return {};
    }
    if (what == "axis") {
        if (argCount != 4)
            return "wrong number of arguments, expected 'pad N axis AXIS VALUE'";
        std::optional<PadAxis> axis = Input::padAxisFromName(args[2]);
        if (!axis)
            return "unknown pad axis " + quoted(args[2]) +
                   " (axes: " + namesOf(&Input::padAxisName, static_cast<int>(PadAxis::Count)) +
                   ")";
        // Both limits are allowed. NaN needs no test of its own, since parseCoordinate lets only
        // finite numbers through.
        if (!parseCoordinate(args[3], c.value) || c.value < -1.0f || c.value > 1.0f)
            return "bad axis value " + quoted(args[3]) + ", expected a number from -1 to 1";
        c.kind = Kind::PadAxis;
        c.axis = *axis;
        return {};
    }
    // Looked up before the arguments are counted, so a misspelt button is reported as unknown and
    // not as a wrong number of arguments.
    std::optional<PadButton> button = Input::padButtonFromName(what);
    if (!button)
        return "unknown pad button " + quoted(what) +
               " (buttons: " + namesOf(&Input::padButtonName, static_cast<int>(PadButton::Count)) +
               "; or axis, connect, disconnect)";
    if (argCount != 3)
        return "wrong number of arguments, expected 'pad N BUTTON down|up'";
    if (args[2] != "down" && args[2] != "up")
        return "pad button direction must be 'down' or 'up', not " + quoted(args[2]);
    // The kind is set in each of the three forms, replacing the one the command table gave.
    c.kind = Kind::PadButton;
    c.button = *button;
    c.down = args[2] == "down";
    return {};
}

// A pad is scripted as a real one behaves: plugged in before its buttons move, and only once.
std::string checkPadConnection(const ScriptCommand& c,
                               std::array<bool, Input::kPadSlots>& connected) {
    // The array holds the state after the lines read so far, which is why the parser must pass
    // commands in file order. For commands without a pad, padSlot is 0 and this refers to the
    // first pad, but the default case leaves it alone.
    bool& on = connected[static_cast<std::size_t>(c.padSlot)];
    const std::string pad = "pad " + std::to_string(c.padSlot + 1);
    switch (c.kind) {
        case Kind::PadConnect:
            if (on)
                return pad + " is already connected";
            on = true;
            return {};
        case Kind::PadDisconnect:
            if (!on)
                return pad + " is not connected";
            on = false;
            return {};
        case Kind::PadButton:
        case Kind::PadAxis:
            if (!on)
                return pad + " is not connected; an earlier line must say '" + pad + " connect'";
            return {};
        default:
            return {};
    }
}

// The argument limits count the fields after the command word. The usage text goes into error
// lines, between quotes.
struct CommandShape {
    const char* name;
    Kind kind;
    std::size_t minArgs;
    std::size_t maxArgs;
    const char* usage;
};

// A new command needs a row here, a case in readArguments if it takes arguments, and a place in
// isInput and commandsFor if it acts on Input. The "pad" row's kind stands for all pad forms until
// readPadArguments sets the real one.
constexpr CommandShape kCommands[] = {
    {"press", Kind::Press, 0, 0, "press"},
    {"release", Kind::Release, 0, 0, "release"},
    {"pointer", Kind::Pointer, 2, 2, "pointer X Y"},
    {"key", Kind::Key, 2, 2, "key NAME down|up"},
    {"relay", Kind::Relay, 1, 1, "relay CLASS.METHOD"},
    {"trigger", Kind::Trigger, 1, 2, "trigger HUB.NAME [ARG]"},
    {"report", Kind::Report, 1, 1, "report FILE"},
    {"screenshot", Kind::Screenshot, 1, 1, "screenshot FILE"},
    {"quit", Kind::Quit, 0, 0, "quit"},
    {"pad", Kind::PadButton, 2, 4, kPadUsage},
};

// Fills the command from its arguments; an error text when they are malformed.
std::string readArguments(const CommandShape& shape, const std::string_view* args,
                          std::size_t argCount, ScriptCommand& c) {
    // The cases below index args without further checks, so the limits in the table must cover
    // what they read.
    if (argCount < shape.minArgs || argCount > shape.maxArgs)
        return "wrong number of arguments for " + quoted(shape.name) + ", expected '" +
               shape.usage + "'";
    switch (shape.kind) {
        case Kind::Pointer:
            for (std::size_t i = 0; i < 2; ++i) {
                if (!parseCoordinate(args[i], i == 0 ? c.x : c.y))
                    return "bad number " + quoted(args[i]) + " in 'pointer X Y'";
            }
            break;
        case Kind::Key:
            if (!scriptKey(args[0], c.key)) {
                std::string known;
                for (Key k : kScriptKeys)
                    known += std::string(known.empty() ? "" : ", ") + Input::keyName(k);
                return "unknown key " + quoted(args[0]) + " (keys: " + known + ")";
            }
            if (args[1] != "down" && args[1] != "up")
                return "key direction must be 'down' or 'up', not " + quoted(args[1]);
            c.down = args[1] == "down";
            break;
        case Kind::PadButton:
            return readPadArguments(args, argCount, c);
        case Kind::Relay:
        case Kind::Trigger:
            if (!isDottedName(args[0]))
                return "bad name " + quoted(args[0]) + ", expected '" + shape.usage + "'";
            c.name = std::string(args[0]);
            // A relay takes exactly one argument, so this can be true only for a trigger: "5
            // trigger A.B x" gives the name "A.B" and the argument "x".
            c.hasArg = argCount == 2;
            if (c.hasArg)
                c.arg = std::string(args[1]);
            break;
        case Kind::Report:
        case Kind::Screenshot:
            // The file would be opened by a C string, silently cut at the NUL.
            if (args[0].find('\0') != std::string_view::npos)
                return std::string("the file name in '") + shape.usage + "' holds a NUL byte";
            c.name = std::string(args[0]);
            break;
        default:
            break;
    }
    return {};
}

// Commands the player applies to Input itself.
bool isInput(Kind k) {
    // Must agree with the switch in commandsFor: the constructor counts the kinds refused here to
    // know how much room the caller's list needs.
    switch (k) {
        case Kind::Press:
        case Kind::Release:
        case Kind::Pointer:
        case Kind::Key:
        case Kind::PadButton:
        case Kind::PadAxis:
        case Kind::PadConnect:
        case Kind::PadDisconnect:
            return true;
        default:
            return false;
    }
}

}  // namespace

ParseScriptResult parseInputScript(std::string_view text, std::string_view fileName) {
    ParseScriptResult result;
    // Drops the commands read so far, so a script is taken whole or not at all.
    auto fail = [&](int line, const std::string& problem) {
        result.commands.clear();
        result.error = std::string(fileName) + ":" + std::to_string(line) + ": " + problem;
        return result;
    };

    std::uint64_t previousFrame = 0;
    std::array<bool, Input::kPadSlots> padsConnected{};
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // On a last line without a newline nl is npos: the line is then all that remains and text
        // becomes empty, which ends the loop. A newline at the very end adds no extra line to the
        // count.
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Cut before splitting, so neither an argument nor a file name can hold a '#'. Lines left
        // empty by this still count in lineNumber, which keeps error lines true to the file.
        line = line.substr(0, line.find('#'));

        Fields f = splitFields(line);
        if (f.count == 0)
            continue;
        if (f.tooMany)
            return fail(lineNumber, "too many fields");

        ScriptCommand c;
        c.line = lineNumber;
        if (!parseFrame(f.items[0], c.frame))
            return fail(lineNumber, "bad frame number " + quoted(f.items[0]));
        // Equal frames are fine: several commands may share one and keep their file order. Going
        // down is refused because the player's cursor only moves forward.
        if (c.frame < previousFrame)
            return fail(lineNumber, "frame " + std::to_string(c.frame) + " comes after frame " +
                                        std::to_string(previousFrame) +
                                        "; frames must not go down");
        if (f.count < 2)
            return fail(lineNumber, "missing command after the frame number");

        const CommandShape* shape = nullptr;
        for (const CommandShape& s : kCommands) {
            if (f.items[1] == s.name)
                shape = &s;
        }
        if (shape == nullptr)
            return fail(lineNumber, "unknown command " + quoted(f.items[1]));
        c.kind = shape->kind;
        // The arguments start after the frame and the command word. The check for two fields above
        // keeps f.count - 2 from wrapping round.
        if (std::string problem = readArguments(*shape, f.items.data() + 2, f.count - 2, c);
            !problem.empty())
            return fail(lineNumber, problem);
        // Comes after the arguments are read, since the kind and slot of a pad command are not
        // known before.
        if (std::string problem = checkPadConnection(c, padsConnected); !problem.empty())
            return fail(lineNumber, problem);

        previousFrame = c.frame;
        result.commands.push_back(std::move(c));
    }
    return result;
}

bool readInputScriptText(const std::string& path, std::string& text, std::string& error) {
    // stdio rather than streams: reading a directory then fails loudly, and pipes still work.
    text.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    bool readable = file != nullptr;
    // Kept at once, as later calls may change errno; it is used only if the open or a read failed.
    int reason = errno;
    if (readable) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        // fread returns 0 both at the end of the file and on an error; only the error flag tells
        // them apart.
        readable = std::ferror(file) == 0;
        // Taken before fclose, which could overwrite it.
        reason = errno;
        std::fclose(file);
    }
    if (!readable)
        error = path + ": cannot read the input script (" + std::strerror(reason) + ")";
    return readable;
}

// A file that cannot be read gives an error without a line number. Otherwise the path serves as
// the file name in parse errors.
ParseScriptResult loadInputScript(const std::string& path) {
    std::string text;
    ParseScriptResult result;
    if (!readInputScriptText(path, text, result.error))
        return result;
    return parseInputScript(text, path);
}

// Finds the largest number of commands in one frame that are not for Input. A frame with a report,
// a press and a screenshot counts as 2.
InputScriptPlayer::InputScriptPlayer(std::vector<ScriptCommand> commands)
    : commands_(std::move(commands)) {
    std::size_t inFrame = 0;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        // Starts afresh whenever the frame changes, which works because commands of the same frame
        // stand next to each other.
        if (i > 0 && commands_[i].frame != commands_[i - 1].frame)
            inFrame = 0;
        if (!isInput(commands_[i].kind))
            mostOthersInAFrame_ = std::max(mostOthersInAFrame_, ++inFrame);
    }
}

// The pointers handed out lead into commands_, so they must not outlive the player.
void InputScriptPlayer::commandsFor(std::uint64_t frame,
                                    std::vector<const ScriptCommand*>& outOthers) {
    outOthers.clear();
    if (outOthers.capacity() < mostOthersInAFrame_)
        outOthers.reserve(mostOthersInAFrame_);
    // next_ keeps its place between calls, so a command is played once. With commands at frames 0,
    // 5 and 5, a call for 0 plays the first and a call for 7 plays both others.
    for (; next_ < commands_.size() && commands_[next_].frame <= frame; ++next_) {
        const ScriptCommand& c = commands_[next_];
        switch (c.kind) {
            case Kind::Press:
                Input::pressPointer();
                break;
            case Kind::Release:
                Input::releasePointer();
                break;
            case Kind::Pointer:
                Input::movePointer({c.x, c.y});
                break;
            case Kind::Key:
                Input::setKey(c.key, c.down);
                break;
            case Kind::PadButton:
                Input::setPadButton(c.padSlot, c.button, c.down);
                break;
            case Kind::PadAxis:
                Input::setPadAxis(c.padSlot, c.axis, c.value);
                break;
            case Kind::PadConnect:
                Input::connectPad(c.padSlot);
                break;
            case Kind::PadDisconnect:
                Input::disconnectPad(c.padSlot);
                break;
            default:
                outOthers.push_back(&c);
                break;
        }
    }
}

// The result is lost here, though a failed write is still logged. Call close() directly to learn
// of it.
InputScriptRecorder::~InputScriptRecorder() {
    close();
}

// Ends any recording still open first, then empties the file at path if there is one.
bool InputScriptRecorder::open(const std::string& path, std::string_view header) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        Log::error("Cannot create the input recording " + path);
        return false;
    }
    path_ = path;
    if (!header.empty()) {
        std::fwrite(header.data(), 1, header.size(), file_);
        std::fputs("\n", file_);  // the header ends at the first line that is not a comment
    }
    // The leading '#' makes the parser skip this line on replay.
    std::fputs("# Vantry Golf input script: <frame> <command> [args], frames from 0\n", file_);
    return true;
}

void InputScriptRecorder::recordPress(std::uint64_t frame) {
    recordLine(frame, "press");
}

void InputScriptRecorder::recordRelease(std::uint64_t frame) {
    recordLine(frame, "release");
}

void InputScriptRecorder::recordPointer(std::uint64_t frame, float x, float y) {
    // Nine significant digits bring every float back exactly.
    if (file_ != nullptr)
        std::fprintf(file_, "%" PRIu64 " pointer %.9g %.9g\n", frame, static_cast<double>(x),
                     static_cast<double>(y));
}

void InputScriptRecorder::recordKey(std::uint64_t frame, Key key, bool down) {
    // Only receives the result of the search; what counts is whether the key was found.
    Key scripted = Key::A;
    if (!scriptKey(Input::keyName(key), scripted))
        return;  // a script could not replay it
    if (file_ != nullptr)
        std::fprintf(file_, "%" PRIu64 " key %s %s\n", frame, Input::keyName(key),
                     down ? "down" : "up");
}

// Compares Input with what pads_ says was already written and writes the difference. The order of
// lines matters, because the parser refuses buttons and axes of a pad that is not connected.
void InputScriptRecorder::recordPads(std::uint64_t frame) {
    if (file_ == nullptr)
        return;
    for (int slot = 0; slot < Input::kPadSlots; ++slot) {
        RecordedPad& recorded = pads_[static_cast<std::size_t>(slot)];
        const int number = slot + 1;
        const bool connected = Input::padConnected(slot);
        if (connected && !recorded.connected) {
            std::fprintf(file_, "%" PRIu64 " pad %d connect\n", frame, number);
            recorded.connected = true;
        }
        // Tests the recorded state, not the current one: a pad that has just gone still gets its
        // last button changes written, ahead of its disconnect line.
        if (!recorded.connected)
            continue;
        for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
            const auto button = static_cast<PadButton>(b);
            const bool wentDown = Input::padButtonDown(slot, button);
            const bool wentUp = Input::padButtonUp(slot, button);
            // Both in one frame: the order that leaves the button as it is now.
            const bool upFirst = wentDown && wentUp && Input::padButtonHeld(slot, button);
            const char* name = Input::padButtonName(button);
            // A quick tap that ends released is written as down, then up. A held button let go and
            // pressed again within the frame is written as up, then down.
            if (wentUp && upFirst)
                std::fprintf(file_, "%" PRIu64 " pad %d %s up\n", frame, number, name);
            if (wentDown)
                std::fprintf(file_, "%" PRIu64 " pad %d %s down\n", frame, number, name);
            if (wentUp && !upFirst)
                std::fprintf(file_, "%" PRIu64 " pad %d %s up\n", frame, number, name);
        }
        if (!connected) {
            // Replaying the disconnect centres the stick and lets go of the rest.
            std::fprintf(file_, "%" PRIu64 " pad %d disconnect\n", frame, number);
            // Sets the remembered axes back to 0 as well, so after a reconnect a stick that is off
            // centre is written again.
            recorded = RecordedPad{};
            continue;
        }
        for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a) {
            const auto axis = static_cast<PadAxis>(a);
            const float value = Input::padAxis(slot, axis);
            float& last = recorded.axes[static_cast<std::size_t>(a)];
            // Compared exactly, so even a tiny move is written. A newly connected pad starts from
            // 0, so a centred stick adds no line.
            if (value == last)
                continue;
            // Nine significant digits bring every float back exactly.
            std::fprintf(file_, "%" PRIu64 " pad %d axis %s %.9g\n", frame, number,
                         Input::padAxisName(axis), static_cast<double>(value));
            last = value;
        }
    }
}

// The length is passed to the format because a string_view need not end in a NUL.
void InputScriptRecorder::recordLine(std::uint64_t frame, std::string_view commandText) {
    if (file_ != nullptr)
        std::fprintf(file_, "%" PRIu64 " %.*s\n", frame, static_cast<int>(commandText.size()),
                     commandText.data());
}

bool InputScriptRecorder::close() {
    if (file_ == nullptr)
        return true;
    // A write that failed during the run leaves the error flag; the flush and close show what
    // a full disk refused last.
    bool failed = std::ferror(file_) != 0;
    // Stays 0 when only an earlier write failed, since errno from that time is long gone; the
    // error line then names no cause.
    int reason = 0;
    if (std::fflush(file_) != 0) {
        failed = true;
        reason = errno;
    }
    if (std::fclose(file_) != 0) {
        failed = true;
        // The flush's reason wins, being the first one seen.
        reason = reason != 0 ? reason : errno;
    }
    // Cleared even after a failure, as fclose ends the stream either way. A second close(), such
    // as the destructor's, then finds nothing to do.
    file_ = nullptr;
    if (failed)
        Log::error("Cannot write the input recording " + path_ +
                   (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string()));
    return !failed;
}

}  // namespace engine
