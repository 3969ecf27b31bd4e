#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a recorded run depended on, written as comment lines at the top of its input script so
// that older readers skip them:
//
//   # vantry-golf-replay 1
//   # version 0.1.0
//   # seed 7
//   # size 960x640
//   # fixed-dt 0.016666666666666666
//   # frames 2400
//   # control pull
//   # pref "CoinsCount"=25
//   # pref "Theme"="Desert"
//   # autoplay jitter 40
//
// The header is the first line, when it reads "# vantry-golf-replay N", and every line after
// it that starts with '#', up to the first that does not (the recorder leaves a blank line).
// A pref's key is always quoted; its value is an int when bare, text when quoted. Quoted text
// escapes '\\', '"' and control bytes (\n, \r, \t, \xHH); it never holds a NUL. The autoplay
// line is information only: a replay plays the recorded input.
struct ReplayHeader {
    struct Pref {
        std::string key;
        bool isInt = false;
        int intValue = 0;
        std::string stringValue;

        bool operator==(const Pref&) const = default;
    };

    int format = 1;
    std::optional<std::string> version;
    std::optional<std::uint64_t> seed;
    std::optional<int> width;  // width and height come together
    std::optional<int> height;
    std::optional<double> fixedDt;
    std::optional<std::uint64_t> frames;
    std::optional<std::string> control;
    std::vector<Pref> prefs;  // in file order, each key once
    std::optional<int> autoplayJitterMs;

    bool operator==(const ReplayHeader&) const = default;
};

struct ParseReplayHeaderResult {
    std::optional<ReplayHeader> header;  // none for a script without one
    // "FILE:LINE: problem" for a malformed header line (header then none).
    std::string error;
    // One line per header line this version does not know (a newer recorder's), ignored.
    std::vector<std::string> notes;
};

ParseReplayHeaderResult parseReplayHeader(std::string_view scriptText, std::string_view fileName);

// The header's lines, each ending in '\n', in the order above. Values must be as the parser
// takes them; a pref holding a NUL is left out (the caller checks with replayableText).
std::string replayHeaderText(const ReplayHeader& header);

// False for text a header cannot carry (a NUL byte).
bool replayableText(std::string_view text);

// Quoted header text, and back: false (out untouched) for anything but exactly one quoted
// text with known escapes and no NUL.
std::string quoteHeaderText(std::string_view text);
bool unquoteHeaderText(std::string_view quoted, std::string& out);

}  // namespace engine
