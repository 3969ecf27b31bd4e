/*
 * Turns the program's arguments into one set of options or one error text, and builds the usage
 * and help texts from the same table that the parser looks names up in. Each argument is split
 * into a name and perhaps a value; a switch is set at once, while a value is checked in full
 * before it is stored. The first thing wrong ends the parse, so a caller gets either complete
 * options or an error, never a half-filled set. Rules between options are tested after the last
 * argument, which makes their order on the command line irrelevant.
 */
#include "engine/app/command_line.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/integer_text.h"

namespace engine {
namespace {

// The help text spells out these limits as plain numbers, and so do the errors of --fixed-dt and
// --attract: a limit changed here has to be changed there too. The errors for sizes and jitter are
// built from the constants.
constexpr int kMaxSide = 16384;
constexpr double kMinFrameSeconds = 1e-4;
constexpr double kMaxFrameSeconds = 1.0;
constexpr unsigned kMaxJitterMs = 1000;
constexpr double kMinAttractSeconds = 0.1;
constexpr double kMaxAttractSeconds = 86400.0;

// One row of the option table. A row alone only makes the name known and listed: the value or
// switch also needs its place in applyValue or applySwitch to have an effect.
struct OptionInfo {
    const char* name;       // without the leading "--"
    const char* valueName;  // nullptr for a switch
    const char* help;       // lines separated by '\n'
};

// The one list of options: the parser, the usage line and the help text all read it.
constexpr OptionInfo kOptions[] = {
    {"headless", nullptr,
     "Run without a window: frames are drawn to an offscreen surface and no events\n"
     "are read. Each frame lasts 1/60 s of game time unless --fixed-dt says otherwise,\n"
     "and the random seed is 1 unless --seed says otherwise."},
    {"no-draw", nullptr,
     "With --headless: run every frame but draw none of them, except a frame a\n"
     "screenshot shows (--screenshot, or a script's screenshot command); for long\n"
     "autoplay runs. Drawing changes nothing else: reports are those of a drawn run."},
    {"fixed-dt", "SECONDS",
     "Give every frame exactly SECONDS of game time (a decimal number from 0.0001 to 1,\n"
     "e.g. 0.0166667) instead of the measured wall-clock time."},
    {"frames", "N",
     "Stop after N frames (a non-negative integer). Without it the game runs until it\n"
     "is closed or an input script quits."},
    {"seed", "N", "Seed the game's random numbers with N (an unsigned 64-bit integer)."},
    {"size", "WxH",
     "Window or offscreen size in pixels, e.g. 960x640 (the default); each side from 1\n"
     "to 16384. A window otherwise opens at the size it was last left."},
    {"data-dir", "DIR",
     "Keep preferences and saved data in DIR instead of the player's data folder\n"
     "($XDG_DATA_HOME/vantry-golf or ~/.local/share/vantry-golf). Created if missing."},
    {"pref", "KEY=VALUE",
     "Store a preference before the game starts; may be given many times, applied in\n"
     "order. VALUE is stored as an integer when it is an integer literal (e.g. 3, -12),\n"
     "which must fit a 32-bit int, else as text."},
    {"play-input", "FILE",
     "Play the input script FILE: one command per line, '<frame> <command> [args]',\n"
     "applied at the start of that frame (counted from 0). Commands: press, release,\n"
     "pointer X Y, key NAME down|up, pad N connect|disconnect, pad N BUTTON down|up,\n"
     "pad N axis LeftX|LeftY VALUE, relay CLASS.METHOD, trigger HUB.NAME [ARG],\n"
     "report FILE, screenshot FILE, quit. '#' starts a comment. A recorded script's\n"
     "header gives the seed, size, fixed step, frames, shot control and preferences\n"
     "the command line does not; such a replay keeps its data apart from the player's\n"
     "(in memory, or in --data-dir)."},
    {"record-input", "FILE",
     "Record the input of this run to FILE as an input script that --play-input can\n"
     "replay, headed by what the run depended on (seed, size, fixed step, frames, shot\n"
     "control, the preferences it started with, the version). May be combined with\n"
     "--play-input to re-record a script."},
    {"report", "FILE",
     "When the run ends, write a JSON report to FILE: frame, game time, preferences,\n"
     "logged errors and the game's own state."},
    {"screenshot", "FILE", "When the run ends, save the last frame to FILE as a PNG image."},
    {"stats", "FILE",
     "When the run ends, write frame statistics to FILE as JSON: frame count, update\n"
     "and draw times (median, p99, max, in ms), allocations and heap calls per frame,\n"
     "the screens filled (all and blended) and peak memory."},
    {"stats-from", "FRAME",
     "With --stats: count only frames FRAME and later (from 0), so that a measure of one\n"
     "screen leaves out the frames that lead to it."},
    {"control", "rotate|pull",
     "Play with this shot control instead of the configured one: rotate (the swinging\n"
     "arrow and the power gauge) or pull (the slingshot)."},
    {"autoplay", nullptr,
     "The game plays itself through its ordinary input: it taps to start, aims from the\n"
     "course's measured windows and presses restart after a game over. Not with\n"
     "--play-input; --record-input records its run as a script."},
    {"autoplay-jitter", "MS",
     "With --autoplay: land every press and release within +-MS milliseconds (an\n"
     "integer from 0 to 1000) of its planned time, rounded to whole frames, from a\n"
     "random stream of its own seeded by --seed."},
    {"attract", "SECONDS",
     "After SECONDS (a decimal number from 0.1 to 86400) without input on the tap-to-start\n"
     "screen, play a demo of the game that never touches the player's data or services;\n"
     "any key, pad button, click or touch ends it and shows a fresh tap-to-start screen.\n"
     "Not with --autoplay or --record-input."},
    {"autoplay-holes", "N",
     "With --autoplay: end the run after the frame in which the N-th hole is holed."},
    {"soak-log", "FILE",
     "With --autoplay: every 100 holes holed, note the hole count, the frame, the scene's\n"
     "objects, tweens and routines, the error count, memory and the median frame times\n"
     "since the last note, as one JSON line of FILE each, written as it is taken."},
    {"fullscreen", nullptr,
     "Open the window fullscreen (F11 or Alt+Enter toggle it; the next launch opens as\n"
     "the window was left)."},
    {"dev-log", nullptr, "Turn on the development log: extra diagnostic lines on stdout."},
    {"help", nullptr, "Print this help and exit."},
    {"version", nullptr, "Print the version and exit."},
};

// Matches the whole name, case included; there are no abbreviations. The result points into the
// static table, so it stays valid for the whole run, and is null for an unknown name.
const OptionInfo* findOption(std::string_view name) {
    for (const OptionInfo& o : kOptions) {
        if (name == o.name)
            return &o;
    }
    return nullptr;
}

// Takes decimal digits only: no sign, space or prefix. Read out only after true, because text such
// as "12x" returns false with 12 already stored in it.
template <typename Unsigned>
bool parseUnsigned(std::string_view text, Unsigned& out) {
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both tests are needed: ec catches a number too large for the type, while "60fps" converts to
    // 60 without an error and is caught only because end stops before the "f".
    return ec == std::errc{} && end == text.data() + text.size();
}

// A plain, finite decimal number: from_chars alone would take "inf" and "nan".
bool parseDecimal(std::string_view text, double& out) {
    // A leading sign is refused here as well, so "-0.5" and "+1" fail while ".5" and "1e-3" pass.
    if (text.empty() || !(text.front() == '.' || (text.front() >= '0' && text.front() <= '9')))
        return false;
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    // Written only on success, so a caller's default survives a failed parse.
    out = value;
    return true;
}

// Both bounds are included: 0.0001 and 1 are taken, 0 is not.
bool parseFrameSeconds(std::string_view text, double& out) {
    double value = 0.0;
    // The range keeps the game's float clock meaningful: a huge step overflows it, a tiny one
    // never moves it.
    if (!parseDecimal(text, value) || value < kMinFrameSeconds || value > kMaxFrameSeconds)
        return false;
    out = value;
    return true;
}

// The range is tested while the value is still unsigned; at most 16384 is left, so the cast to int
// cannot change it.
bool parseSide(std::string_view text, int& out) {
    unsigned value = 0;
    if (!parseUnsigned(text, value) || value < 1 || value > static_cast<unsigned>(kMaxSide))
        return false;
    out = static_cast<int>(value);
    return true;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Applies one option's value; an error text when the value is malformed.
std::string applyValue(Options& options, std::string_view name, std::string_view value) {
    // The option as the player types it, for the start of every error text below.
    const std::string option = "--" + std::string(name);
    if (name == "fixed-dt") {
        double seconds = 0.0;
        if (!parseFrameSeconds(value, seconds))
            return option + ": " + quoted(value) + " is not a number of seconds from 0.0001 to 1";
        options.fixedDt = seconds;
    } else if (name == "frames" || name == "seed" || name == "stats-from") {
        std::uint64_t n = 0;
        if (!parseUnsigned(value, n))
            return option + ": " + quoted(value) + " is not a non-negative integer" +
                   (name == "seed" ? " (unsigned 64-bit)" : "");
        // For the other two names the conditional picks the field itself, not a copy, so the
        // assignment stores into frames or seed.
        if (name == "stats-from")
            options.statsFrom = n;
        else
            (name == "frames" ? options.frames : options.seed) = n;
    } else if (name == "size") {
        // The first x splits the sides: "960x640" has it at 3, giving "960" and "640". In
        // "960x640x2" the second side is "640x2", which parseSide refuses, and "960x" leaves an
        // empty side, refused too. The npos test has to come first, since both substrings are cut
        // at x.
        std::size_t x = value.find_first_of("xX");
        int w = 0;
        int h = 0;
        if (x == std::string_view::npos || !parseSide(value.substr(0, x), w) ||
            !parseSide(value.substr(x + 1), h))
            return option + ": " + quoted(value) + " is not WxH with sides from 1 to " +
                   std::to_string(kMaxSide);
        // Reached only when both sides are good, so a bad height never leaves a new width behind.
        // The flag tells a size that was asked for from the default, even when the numbers are
        // equal.
        options.width = w;
        options.height = h;
        options.sizeGiven = true;
    } else if (name == "autoplay-holes") {
        unsigned holes = 0;
        // An unsigned can hold more than an int: 3000000000 parses but is refused here, before the
        // cast below could turn it into another number.
        if (!parseUnsigned(value, holes) || holes < 1 || holes > static_cast<unsigned>(INT_MAX))
            return option + ": " + quoted(value) + " is not a whole number of holes from 1 to " +
                   std::to_string(INT_MAX);
        options.autoplayHoles = static_cast<int>(holes);
    } else if (name == "autoplay-jitter") {
        unsigned ms = 0;
        // Zero is allowed, so only the upper limit is tested.
        if (!parseUnsigned(value, ms) || ms > kMaxJitterMs)
            return option + ": " + quoted(value) + " is not a whole number of milliseconds from 0 to " +
                   std::to_string(kMaxJitterMs);
        options.autoplayJitterMs = static_cast<int>(ms);
    } else if (name == "attract") {
        double seconds = 0.0;
        if (!parseDecimal(value, seconds) || seconds < kMinAttractSeconds ||
            seconds > kMaxAttractSeconds)
            return option + ": " + quoted(value) + " is not a number of seconds from 0.1 to 86400";
        options.attractSeconds = seconds;
    } else if (name == "control") {
        // The words are compared exactly: "Rotate" is refused.
        if (value != "rotate" && value != "pull")
            return option + ": " + quoted(value) + " is not rotate or pull";
        options.control = std::string(value);
    } else if (name == "pref") {
        // Only the first '=' separates, so "a=b=c" stores "b=c" under "a". An '=' at position 0
        // would mean an empty key.
        std::size_t eq = value.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return option + ": " + quoted(value) + " is not KEY=VALUE with a non-empty KEY";
        int number = 0;
        // The number itself is dropped; only the verdict matters. The pair is kept as text, and
        // refusing an oversized integer now keeps it from being taken for ordinary text later.
        if (readIntegerText(value.substr(eq + 1), number) == IntegerText::OutOfRange)
            return option + ": " + quoted(value) +
                   " holds an integer that does not fit a 32-bit int (-2147483648 to 2147483647)";
        // Pairs are appended without looking for the same key, so a repeated key stays in the list
        // twice, in the order given.
        options.prefs.emplace_back(std::string(value.substr(0, eq)),
                                   std::string(value.substr(eq + 1)));
    } else {
        // What is left are the options that take a file or folder name. The last arm catches every
        // name not tested before it, so a new option with a value needs its own branch or arm, or
        // its value would land in stats.
        std::optional<std::string>* target = name == "data-dir"       ? &options.dataDir
                                             : name == "play-input"   ? &options.playInput
                                             : name == "record-input" ? &options.recordInput
                                             : name == "report"       ? &options.report
                                             : name == "screenshot"   ? &options.screenshot
                                             : name == "soak-log"     ? &options.soakLog
                                                                      : &options.stats;
        // An empty value gets this far through "--report=" or an empty quoted argument. It is
        // refused before the store, so the option stays unset.
        if (value.empty())
            return option + " needs a non-empty value";
        *target = std::string(value);
    }
    // Empty text means the value was taken.
    return {};
}

// Setting a flag again changes nothing, so a repeated switch is harmless. A name without a line
// here is passed over silently.
void applySwitch(Options& options, std::string_view name) {
    if (name == "headless")
        options.headless = true;
    if (name == "no-draw")
        options.noDraw = true;
    if (name == "autoplay")
        options.autoplay = true;
    if (name == "fullscreen")
        options.fullscreen = true;
    if (name == "dev-log")
        options.devLog = true;
    if (name == "help")
        options.help = true;
    if (name == "version")
        options.version = true;
}

// No options and a text: the opposite of the successful result, which holds options and an empty
// error.
ParseResult failure(std::string error) {
    return ParseResult{std::nullopt, std::move(error)};
}

}  // namespace

// Reads the arguments left to right and returns at the first error. --help and --version are plain
// switches here: they do not stop the parse, so a bad argument beside them still fails.
ParseResult parseCommandLine(int argc, const char* const* argv) {
    Options options;
    // Names of the options with a value met so far. The views point into the static table, so they
    // outlive the set.
    std::set<std::string_view> seen;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as empty text, since a string_view must not be built from a null
        // pointer; it then fails below as an unexpected argument.
        std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            // One dash is reported as a mistyped option, so "-h" is an unknown option while
            // "course.txt" is an unexpected argument.
            if (!arg.empty() && arg.front() == '-')
                return failure("unknown option " + quoted(arg));
            return failure("unexpected argument " + quoted(arg));
        }
        std::string_view body = arg.substr(2);
        std::size_t eq = body.find('=');
        // For "frames=600" eq is 6 and the name is "frames". Without '=' eq is npos and the name
        // is the whole body; a bare "--" gives an empty name, which the table does not hold.
        std::string_view name = body.substr(0, eq);
        const OptionInfo* info = findOption(name);
        if (info == nullptr)
            return failure("unknown option " + quoted("--" + std::string(name)));

        if (info->valueName == nullptr) {
            // The '=' itself is refused, even with nothing after it, as in "--headless=".
            if (eq != std::string_view::npos)
                return failure("--" + std::string(name) + " takes no value");
            applySwitch(options, name);
            continue;
        }

        std::string_view value;
        if (eq != std::string_view::npos) {
            // The rest after the first '=', so "--pref=a=1" passes on "a=1". Only this form can
            // give a value that itself begins with "--".
            value = body.substr(eq + 1);
        } else {
            // An option in place of the value means the value was forgotten.
            if (i + 1 >= argc || argv[i + 1] == nullptr ||
                std::string_view(argv[i + 1]).substr(0, 2) == "--")
                return failure("missing value for --" + std::string(name) + " " + info->valueName);
            // Steps over the value, or the loop would read it as the next argument. A single dash
            // is let through, so "--fixed-dt -1" fails on its value rather than as a missing one.
            value = argv[++i];
        }
        // Both forms share one entry, so "--frames 5 --frames=6" fails. Only --pref may repeat
        // among the options with a value.
        if (name != "pref" && !seen.insert(info->name).second)
            return failure("--" + std::string(name) + " given twice");
        if (std::string error = applyValue(options, name, value); !error.empty())
            return failure(std::move(error));
    }
    // A window shows every frame it is given; only an offscreen run may leave frames undrawn.
    if (options.noDraw && !options.headless)
        return failure("--no-draw needs --headless");
    // Two sources of the same presses would fight; a recording of an autoplay replays alone.
    if (options.autoplay && options.playInput)
        return failure("--autoplay cannot be combined with --play-input");
    // Tested after the loop, so "--autoplay-jitter 20 --autoplay" is as good as the other order.
    if (options.autoplayJitterMs && !options.autoplay)
        return failure("--autoplay-jitter needs --autoplay");
    // The demo is the autoplay on a timer: a run that plays itself from the start never idles,
    // and a recording would take the demo's presses for the player's, which end the demo.
    if (options.attractSeconds && options.autoplay)
        return failure("--attract cannot be combined with --autoplay");
    if (options.attractSeconds && options.recordInput)
        return failure("--attract cannot be combined with --record-input");
    if (options.autoplayHoles && !options.autoplay)
        return failure("--autoplay-holes needs --autoplay");
    if (options.soakLog && !options.autoplay)
        return failure("--soak-log needs --autoplay");
    return ParseResult{std::move(options), {}};
}

// One line without a newline at its end, in table order: a switch shows as "[--headless]", an
// option with a value as "[--frames N]".
std::string usageLine() {
    std::string line = "usage: vantry-golf";
    for (const OptionInfo& o : kOptions) {
        line += " [--";
        line += o.name;
        if (o.valueName != nullptr) {
            line += ' ';
            line += o.valueName;
        }
        line += ']';
        // The dots after the bracket mark the one option that the parser lets repeat with a value.
        if (std::string_view(o.name) == "pref")
            line += "...";
    }
    return line;
}

std::string helpText() {
    std::string text = usageLine() + "\n\nVantry Golf, a 2D golf game.\n\nOptions:\n";
    for (const OptionInfo& o : kOptions) {
        text += "  --";
        text += o.name;
        if (o.valueName != nullptr) {
            text += ' ';
            text += o.valueName;
        }
        text += '\n';
        std::string_view help = o.help;
        // Cuts the help at each newline so that every line gets the same indent; the table's text
        // must therefore carry no indent of its own.
        while (!help.empty()) {
            std::size_t nl = help.find('\n');
            text += "      ";
            text += help.substr(0, nl);
            text += '\n';
            // The last line has no newline, and npos + 1 wraps to 0: without this test substr
            // would return the same line again and the loop would never end.
            help = nl == std::string_view::npos ? std::string_view{} : help.substr(nl + 1);
        }
    }
    text +=
        "\nOptions also take their value after '=', e.g. --frames=600.\n"
        "Exit status: 0 on success, 1 when something asked for could not be done,\n"
        "2 for bad arguments or a bad input script.\n";
    return text;
}

// Uses the same reader as the --pref check, so both agree on what an integer is. False covers two
// cases: text that is no integer, and an integer too large for an int.
bool isIntegerLiteral(std::string_view text, int& out) {
    return readIntegerText(text, out) == IntegerText::Fits;
}

}  // namespace engine
