#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// What the command line asked for. Outside tools drive the game through these options, so
// names and meanings stay stable.
struct Options {
    bool headless = false;
    bool noDraw = false;  // headless only
    std::optional<double> fixedDt;
    std::optional<std::uint64_t> frames;
    std::optional<std::uint64_t> seed;
    int width = 960;
    int height = 640;
    bool sizeGiven = false;  // --size was on the command line
    std::optional<std::string> dataDir;
    std::vector<std::pair<std::string, std::string>> prefs;  // in the order given
    std::optional<std::string> playInput;
    std::optional<std::string> recordInput;
    std::optional<std::string> report;
    std::optional<std::string> screenshot;
    std::optional<std::string> stats;
    // The first frame the statistics count.
    std::uint64_t statsFrom = 0;
    // The game's shot control for the run: "rotate" or "pull".
    std::optional<std::string> control;
    // The game plays itself; its presses and releases land within +-autoplayJitterMs of their
    // planned time.
    bool autoplay = false;
    std::optional<int> autoplayJitterMs;
    // The TV's attract mode: after this many seconds without input on the tap-to-start
    // screen the game plays a demo of itself, in a sandbox, until the next input.
    std::optional<double> attractSeconds;
    // With autoplay: the run ends once this many holes are holed.
    std::optional<int> autoplayHoles;
    // With autoplay: where the notes taken every 100 holes go (see SoakLog).
    std::optional<std::string> soakLog;
    bool fullscreen = false;
    bool devLog = false;
    bool help = false;
    bool version = false;
};

// Either options, or an error naming the problem (the program then prints the usage line and
// exits with status 2).
struct ParseResult {
    std::optional<Options> options;
    std::string error;
};

// argv[0] is the program's name and is skipped. Options take their value as the next argument
// or after '=' ("--frames 10", "--frames=10").
ParseResult parseCommandLine(int argc, const char* const* argv);
std::string usageLine();
// Every option with a few lines about it.
std::string helpText();

// True, with the value in out, when text is an integer literal (an optional '-' and decimal
// digits, nothing else) that fits an int. Pref values given so are stored as ints.
bool isIntegerLiteral(std::string_view text, int& out);

}  // namespace engine
