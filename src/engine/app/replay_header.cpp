/*
 * Turns the comment lines at the top of an input script into a ReplayHeader and writes such a
 * header back as text. Parsing cuts the text into lines, splits each into a key and a rest, and
 * hands the rest to the reader for that key; most numeric settings go through the command line
 * parser, so both places accept the same values. Writing emits the fields in a fixed order, and
 * quoting and unquoting share one set of escapes so that preference keys and texts survive the
 * round trip. The first malformed line ends parsing with an error, while an unknown key only
 * leaves a note.
 */
#include "engine/app/replay_header.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <set>

#include "engine/app/command_line.h"
#include "engine/core/integer_text.h"

namespace engine {
namespace {

constexpr std::string_view kMagic = "vantry-golf-replay";
constexpr int kFormat = 1;

// The newline is not in the set because lines are already cut at it. '\r' is, so a script with
// CRLF line ends parses the same as one with plain newlines.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// "# KEY REST" split into KEY and REST (REST trimmed, maybe empty).
struct HeaderLine {
    std::string_view key;
    std::string_view rest;
};

// The line must not be empty: its first character, the '#', is dropped unseen. "# size 960x640"
// gives key "size" and rest "960x640"; a bare "#" gives an empty key, which the header loop
// refuses.
HeaderLine splitHeaderLine(std::string_view line) {
    std::string_view body = trimmed(line.substr(1));
    std::size_t end = 0;
    while (end < body.size() && !isBlank(body[end]))
        ++end;
    return {body.substr(0, end), trimmed(body.substr(end))};
}

// The value 0 to 15 of a hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads one quoted text starting at text[pos] == '"'; pos ends past its closing quote. An
// error text when it is not one.
std::string readQuoted(std::string_view text, std::size_t& pos, std::string& out) {
    if (pos >= text.size() || text[pos] != '"')
        return "expected quoted text";
    out.clear();
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return {};
        }
        if (c != '\\') {
            if (c == '\0')
                return "quoted text holds a NUL byte";
            out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape; leaving the loop reports the
        // missing closing quote.
        if (++i == text.size())
            break;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // Both digits must lie inside the text before they are read; a missing one counts
                // as a bad digit. For \x1b, high is 1 and low is 11, giving byte 27.
                int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
                int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
                if (high < 0 || low < 0)
                    return "\\x needs two hex digits";
                if (high == 0 && low == 0)
                    return "quoted text holds a NUL byte";
                out += static_cast<char>(high * 16 + low);
                // Skips the two digits; the loop's own increment then moves past the second one.
                i += 2;
                break;
            }
            default:
                return std::string("unknown escape \\") + text[i];
        }
    }
    return "quoted text has no closing quote";
}

// `"KEY"=VALUE`: VALUE an int literal, or quoted text.
std::string readPref(std::string_view rest, ReplayHeader::Pref& pref) {
    std::size_t pos = 0;
    if (std::string problem = readQuoted(rest, pos, pref.key); !problem.empty())
        return "pref key: " + problem + ", expected '\"KEY\"=VALUE'";
    if (pref.key.empty())
        return "pref key is empty";
    if (pos >= rest.size() || rest[pos] != '=')
        return "pref needs '=' after its quoted key";
    std::string_view value = rest.substr(pos + 1);
    if (!value.empty() && value.front() == '"') {
        std::size_t end = 0;
        if (std::string problem = readQuoted(value, end, pref.stringValue); !problem.empty())
            return "pref value: " + problem;
        // Here end counts from the start of value, not of rest, so it is compared with the size of
        // value.
        if (end != value.size())
            return "pref value has text after its closing quote";
        pref.isInt = false;
        return {};
    }
    switch (readIntegerText(value, pref.intValue)) {
        case IntegerText::Fits:
            pref.isInt = true;
            return {};
        case IntegerText::OutOfRange:
            return "pref value '" + std::string(value) + "' does not fit a 32-bit int";
        default:
            return "pref value '" + std::string(value) + "' is neither an integer nor quoted text";
    }
}

// A value checked as the command line checks its option; an error text without the dashes.
std::string readAsOption(std::string_view option, std::string_view value, Options& out,
                         bool withAutoplay = false) {
    // arg owns the characters that argv points to and must outlive the parse. The header loop has
    // already refused lines with a NUL, so c_str() does not cut the value short.
    const std::string arg = "--" + std::string(option) + "=" + std::string(value);
    // The jitter is only taken with --autoplay.
    const char* argv[] = {"vantry-golf", arg.c_str(), "--autoplay"};
    ParseResult parsed = parseCommandLine(withAutoplay ? 3 : 2, argv);
    // The parser's message may start with the option's name; that is cut off because
    // parseReplayHeader puts "header KEY: " in front instead.
    const std::string prefix = "--" + std::string(option) + ": ";
    if (!parsed.options)
        return parsed.error.rfind(prefix, 0) == 0 ? parsed.error.substr(prefix.size())
                                                  : parsed.error;
    out = *parsed.options;
    return {};
}

// Fills the header from one of its lines; an error text when the line is malformed.
std::string readHeaderLine(const HeaderLine& line, ReplayHeader& header, bool& known) {
    known = true;
    Options o;
    if (line.key == "version") {
        if (line.rest.empty() || line.rest.find_first_of(" \t") != std::string_view::npos)
            return "version needs one word, e.g. 'version 0.1.0'";
        header.version = std::string(line.rest);
    } else if (line.key == "seed") {
        if (std::string problem = readAsOption("seed", line.rest, o); !problem.empty())
            return problem;
        header.seed = o.seed;
    } else if (line.key == "size") {
        if (std::string problem = readAsOption("size", line.rest, o); !problem.empty())
            return problem;
        header.width = o.width;
        header.height = o.height;
    } else if (line.key == "fixed-dt") {
        if (std::string problem = readAsOption("fixed-dt", line.rest, o); !problem.empty())
            return problem;
        header.fixedDt = o.fixedDt;
    } else if (line.key == "frames") {
        if (std::string problem = readAsOption("frames", line.rest, o); !problem.empty())
            return problem;
        header.frames = o.frames;
    } else if (line.key == "control") {
        if (std::string problem = readAsOption("control", line.rest, o); !problem.empty())
            return problem;
        header.control = o.control;
    } else if (line.key == "autoplay") {
        std::string_view rest = line.rest;
        // The word must end after its six letters: "jitter 40" passes on "40", while "jitters 40"
        // is refused.
        if (rest.substr(0, 6) != "jitter" || (rest.size() > 6 && !isBlank(rest[6])))
            return "expected 'autoplay jitter MS'";
        if (std::string problem = readAsOption("autoplay-jitter", trimmed(rest.substr(6)), o, true);
            !problem.empty())
            return problem;
        header.autoplayJitterMs = o.autoplayJitterMs;
    } else if (line.key == "pref") {
        ReplayHeader::Pref pref;
        if (std::string problem = readPref(line.rest, pref); !problem.empty())
            return problem;
        // Repeated pref lines are normal, so the caller's duplicate check lets them through and
        // the keys are compared here, after unescaping: "A" and "\x41" count as the same key.
        for (const ReplayHeader::Pref& p : header.prefs) {
            if (p.key == pref.key)
                return "pref " + quoteHeaderText(pref.key) + " given twice";
        }
        header.prefs.push_back(std::move(pref));
    } else {
        known = false;
    }
    return {};
}

}  // namespace

ParseReplayHeaderResult parseReplayHeader(std::string_view text, std::string_view fileName) {
    ParseReplayHeaderResult result;
    // Drops what was gathered so far, so a failed parse carries an error and neither a header nor
    // notes.
    auto lineError = [&](int line, const std::string& problem) {
        result.header.reset();
        result.notes.clear();
        result.error = std::string(fileName) + ":" + std::to_string(line) + ": " + problem;
        return result;
    };

    std::size_t nl = text.find('\n');
    // Without a newline nl is npos and substr takes the whole text, so a script of a single header
    // line works too.
    std::string_view first = text.substr(0, nl);
    if (first.empty() || first.front() != '#' || splitHeaderLine(first).key != kMagic)
        return result;  // an older script: all comments, as before
    ReplayHeader header;
    std::string_view formatText = splitHeaderLine(first).rest;
    auto [end, ec] =
        std::from_chars(formatText.data(), formatText.data() + formatText.size(), header.format);
    // The number must fill the whole rest: "1x" stops early, an empty rest or one too large for an
    // int sets ec, and 0 is below the first format.
    if (ec != std::errc{} || end != formatText.data() + formatText.size() || header.format < 1)
        return lineError(1, "bad replay header format '" + std::string(formatText) +
                                "', expected '# vantry-golf-replay 1'");
    // A newer format is still read: the keys known here are checked as strictly as ever, and only
    // unfamiliar ones are passed over.
    if (header.format > kFormat)
        result.notes.push_back(std::string(fileName) + ":1: replay header format " +
                               std::to_string(header.format) + " is newer than this game's " +
                               std::to_string(kFormat) + "; lines it does not know are ignored");

    // Holds every key met except pref, unknown ones included, so an unknown key given twice is an
    // error and not two notes.
    std::set<std::string, std::less<>> seen;
    int lineNumber = 1;
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    while (!text.empty() && text.front() == '#') {
        ++lineNumber;
        nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Checked before anything is split, since a value with a NUL inside would be cut off when
        // it reaches the option parser as a C string.
        if (line.find('\0') != std::string_view::npos)
            return lineError(lineNumber, "header line holds a NUL byte");
        HeaderLine h = splitHeaderLine(line);
        if (h.key.empty())
            return lineError(lineNumber, "empty header line");
        if (h.key != "pref" && !seen.insert(std::string(h.key)).second)
            return lineError(lineNumber, "header " + std::string(h.key) + " given twice");
        bool known = true;
        if (std::string problem = readHeaderLine(h, header, known); !problem.empty())
            return lineError(lineNumber, "header " + std::string(h.key) + ": " + problem);
        if (!known)
            result.notes.push_back(std::string(fileName) + ":" + std::to_string(lineNumber) +
                                   ": unknown replay header '" + std::string(h.key) + "' ignored");
    }
    // Set only once every line has passed, so a caller never sees a half-filled header.
    result.header = std::move(header);
    return result;
}

bool replayableText(std::string_view text) {
    return text.find('\0') == std::string_view::npos;
}

// The inverse of readQuoted for text without a NUL. A NUL would come out as \x00, which the reader
// refuses, so callers test with replayableText first.
std::string quoteHeaderText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative and pass for a control byte. Bytes from 0x80 up are copied as they are.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    // Room for the backslash, the x, two digits and the terminating NUL.
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

bool unquoteHeaderText(std::string_view quoted, std::string& out) {
    // The decoded text goes to a local first and is moved out only when the closing quote is also
    // the last character.
    std::size_t pos = 0;
    std::string text;
    if (!readQuoted(quoted, pos, text).empty() || pos != quoted.size())
        return false;
    out = std::move(text);
    return true;
}

std::string replayHeaderText(const ReplayHeader& h) {
    // Writes the format this code produces, not h.format, so a header read from a newer format
    // comes out marked as format 1.
    std::string out = "# " + std::string(kMagic) + " " + std::to_string(kFormat) + "\n";
    // Long enough for the widest line put in it: a 64-bit count takes at most 20 digits, and a
    // double at 17 significant digits at most 24 characters.
    char buffer[64];
    if (h.version)
        out += "# version " + *h.version + "\n";
    if (h.seed) {
        std::snprintf(buffer, sizeof buffer, "# seed %" PRIu64 "\n", *h.seed);
        out += buffer;
    }
    // A size with only one of its two numbers is left out, as the parser takes "WxH" as a whole.
    if (h.width && h.height)
        out += "# size " + std::to_string(*h.width) + "x" + std::to_string(*h.height) + "\n";
    if (h.fixedDt) {
        // Seventeen significant digits bring every double back exactly.
        std::snprintf(buffer, sizeof buffer, "# fixed-dt %.17g\n", *h.fixedDt);
        out += buffer;
    }
    if (h.frames) {
        std::snprintf(buffer, sizeof buffer, "# frames %" PRIu64 "\n", *h.frames);
        out += buffer;
    }
    if (h.control)
        out += "# control " + *h.control + "\n";
    for (const ReplayHeader::Pref& p : h.prefs) {
        if (!replayableText(p.key) || (!p.isInt && !replayableText(p.stringValue)))
            continue;
        out += "# pref " + quoteHeaderText(p.key) + "=" +
               (p.isInt ? std::to_string(p.intValue) : quoteHeaderText(p.stringValue)) + "\n";
    }
    if (h.autoplayJitterMs)
        out += "# autoplay jitter " + std::to_string(*h.autoplayJitterMs) + "\n";
    return out;
}

}  // namespace engine
