/*
 * Checks the text header that opens a recorded input script, and how its values combine with
 * command line options. One group of tests writes a header, parses it back and compares, or feeds
 * the parser broken text and compares the exact place and message it reports. The other applies a
 * parsed header to options and looks at both the resulting values and the record of where each
 * came from. Nothing here starts the game: everything works on strings and a preference store in
 * memory.
 */
#include "engine/app/replay_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/app/input_script.h"
#include "engine/app/replay_setup.h"
#include "engine/prefs/pref_store.h"

namespace {

using engine::ReplayHeader;

// Fills the fields with values that are easy to lose on the way through text, so that comparing
// whole headers catches a loss in any of them.
ReplayHeader fullHeader() {
    ReplayHeader h;
    h.version = "0.1.0";
    // The largest unsigned 64-bit value: a reader going through a signed type or a double would
    // not return it.
    h.seed = 18446744073709551615u;
    h.width = 1280;
    h.height = 720;
    // Has no finite decimal form, so the written text must carry enough digits to give back the
    // identical double.
    h.fixedDt = 1.0 / 60.0;
    h.frames = 2400;
    h.control = "pull";
    // The smallest 32-bit int is spelled as a subtraction because 2147483648 alone does not fit an
    // int. The third key holds a quote and an equals sign, the characters that delimit a pref
    // line, and its text holds line breaks, control bytes, a # and a multi-byte UTF-8 character.
    h.prefs = {{"CoinsCount", true, -2147483647 - 1, ""},
               {"Digits", false, 0, "12"},  // text that looks like a number stays text
               {"Odd \"key\"=x", false, 0, "a\\b\n\r\t\x01\x7f # not a comment \xe4\xb8\xad"},
               {"Empty", false, 0, ""}};
    h.autoplayJitterMs = 40;
    return h;
}

TEST(ReplayHeader, WrittenHeaderReadsBackExactlyAndTheScriptBelowItIsUnchanged) {
    // The blank line after the header ends it, so the handmade comment below is not taken for an
    // unknown header key.
    const std::string script =
        engine::replayHeaderText(fullHeader()) + "\n# made by hand\n" + "0 pointer 1 2\n3 press\n";
    engine::ParseReplayHeaderResult read = engine::parseReplayHeader(script, "r.txt");
    ASSERT_TRUE(read.error.empty()) << read.error << "\n" << script;
    ASSERT_TRUE(read.header.has_value());
    EXPECT_EQ(*read.header, fullHeader()) << script;
    EXPECT_TRUE(read.notes.empty());
    // To the command reader the header is comments.
    engine::ParseScriptResult commands = engine::parseInputScript(script, "r.txt");
    ASSERT_TRUE(commands.error.empty()) << commands.error;
    EXPECT_EQ(commands.commands.size(), 2u);
}

TEST(ReplayHeader, QuotedTextRoundTripsEveryByteButNul) {
    // Holds the 255 byte values from 1 to 255. NUL is left out because quoted text cannot hold it,
    // as the first refused case below shows.
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    for (const std::string& text : {std::string(), std::string("\"\\"), all}) {
        const std::string quoted = engine::quoteHeaderText(text);
        // A header entry is one line, so a raw line break inside quoted text would split it in
        // two.
        EXPECT_EQ(quoted.find_first_of("\n\r"), std::string::npos) << quoted;
        // The starting text proves that the empty case really assigns the result instead of
        // leaving the string as it was.
        std::string back = "untouched";
        ASSERT_TRUE(engine::unquoteHeaderText(quoted, back)) << quoted;
        EXPECT_EQ(back, text);
    }
    // In order: an escaped NUL, a missing closing quote, an unknown escape, a hex escape with one
    // digit, text after the closing quote, and no quotes at all.
    for (const char* bad : {"\"\\x00\"", "\"a", "\"\\q\"", "\"\\x4\"", "\"a\" ", "a"}) {
        std::string out = "untouched";
        EXPECT_FALSE(engine::unquoteHeaderText(bad, out)) << bad;
        // A refusal must leave the caller's string alone.
        EXPECT_EQ(out, "untouched") << bad;
    }
}

TEST(ReplayHeader, ScriptsWithoutOneHaveNoneWhateverTheirComments) {
    for (const char* text : {"", "0 press\n", "# Vantry Golf input script\n0 press\n",
                             "\n# vantry-golf-replay 1\n# seed x\n",    // not on the first line
                             "# vantry-golf-replays 1\n# seed x\n"}) {  // another word
        engine::ParseReplayHeaderResult read = engine::parseReplayHeader(text, "s.txt");
        EXPECT_FALSE(read.header.has_value()) << text;
        EXPECT_TRUE(read.error.empty()) << text << read.error;
    }
}

TEST(ReplayHeader, TheHeaderEndsAtItsFirstLineThatIsNoComment) {
    engine::ParseReplayHeaderResult read = engine::parseReplayHeader(
        "# vantry-golf-replay 1\n# seed 4\n\n# seed not a header line\n0 press\n", "s.txt");
    ASSERT_TRUE(read.error.empty()) << read.error;
    ASSERT_TRUE(read.header.has_value());
    // Had the parser read past the blank line, the second seed would have been an error, being
    // both repeated and no number.
    EXPECT_EQ(read.header->seed, 4u);
}

TEST(ReplayHeader, MalformedLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* lines;  // after the first line, unless it starts with the magic word
        const char* error;
    };
    const Case cases[] = {
        {"# vantry-golf-replay one\n", "s.txt:1: bad replay header format 'one'"},
        {"# vantry-golf-replay 0\n", "s.txt:1: bad replay header format '0'"},
        {"# seed 7\n# seed -1\n", "s.txt:3: header seed given twice"},
        {"# seed -1\n", "s.txt:2: header seed: '-1' is not a non-negative integer"},
        {"# version\n", "s.txt:2: header version: version needs one word"},
        {"# size 0x5\n", "s.txt:2: header size: '0x5' is not WxH"},
        {"# fixed-dt 2\n", "s.txt:2: header fixed-dt: '2' is not a number"},
        {"# frames\n", "s.txt:2: header frames: '' is not a non-negative integer"},
        {"# control sideways\n", "s.txt:2: header control: 'sideways' is not rotate"},
        {"# autoplay 40\n", "s.txt:2: header autoplay: expected 'autoplay jitter MS'"},
        {"# autoplay jitter 1001\n", "s.txt:2: header autoplay: '1001' is not a whole number"},
        {"# pref Coins=3\n", "s.txt:2: header pref: pref key: expected quoted text"},
        {"# pref \"\"=3\n", "s.txt:2: header pref: pref key is empty"},
        {"# pref \"K\" 3\n", "s.txt:2: header pref: pref needs '='"},
        {"# pref \"K\"=\"open\n", "s.txt:2: header pref: pref value: quoted text has no closing"},
        {"# pref \"K\"=\"a\\x00\"\n", "s.txt:2: header pref: pref value: quoted text holds a NUL"},
        {"# pref \"K\"=\"a\"b\n", "s.txt:2: header pref: pref value has text after"},
        {"# pref \"K\"=2147483648\n", "s.txt:2: header pref: pref value '2147483648' does not fit"},
        {"# pref \"K\"=3x\n", "s.txt:2: header pref: pref value '3x' is neither"},
        {"# pref \"K\"=1\n# pref \"K\"=2\n", "s.txt:3: header pref: pref \"K\" given twice"},
        {"#\n", "s.txt:2: empty header line"},
    };
    for (const Case& c : cases) {
        std::string text = c.lines;
        if (text.find("vantry-golf-replay") == std::string::npos)
            text = "# vantry-golf-replay 1\n" + text;
        engine::ParseReplayHeaderResult read = engine::parseReplayHeader(text, "s.txt");
        EXPECT_FALSE(read.header.has_value()) << text;
        // Searching backwards from position 0 can match only at the start, so the expected text is
        // a prefix and may stop before the end of the message.
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << text << "\ngave: " << read.error;
    }
    // A NUL anywhere in a header line is refused, not cut at.
    engine::ParseReplayHeaderResult read = engine::parseReplayHeader(
        std::string("# vantry-golf-replay 1\n# version 0.1\0x\n", 38), "s.txt");
    // The explicit length 38 keeps the string from ending at the NUL: 23 bytes of first line, 13
    // up to 0.1, the NUL and the x. The last line break falls outside it.
    EXPECT_EQ(read.error, "s.txt:2: header line holds a NUL byte");
}

TEST(ReplayHeader, KeysOfANewerRecorderAreNotedOnceEachAndIgnored) {
    engine::ParseReplayHeaderResult read = engine::parseReplayHeader(
        "# vantry-golf-replay 2\n# seed 3\n# gravity 9.8 down\n# haptics on\n", "s.txt");
    ASSERT_TRUE(read.error.empty()) << read.error;
    ASSERT_TRUE(read.header.has_value());
    EXPECT_EQ(read.header->seed, 3u);
    // Notes come in line order, the newer format number first. The count is asserted because the
    // checks below index into the list.
    ASSERT_EQ(read.notes.size(), 3u);
    EXPECT_NE(read.notes[0].find("s.txt:1: replay header format 2 is newer"), std::string::npos);
    EXPECT_EQ(read.notes[1], "s.txt:3: unknown replay header 'gravity' ignored");
    EXPECT_EQ(read.notes[2], "s.txt:4: unknown replay header 'haptics' ignored");
}

// The command line wins field by field; recorded prefs it names again are left to it.
TEST(ReplaySetup, TheCommandLineWinsFieldByField) {
    ReplayHeader h = fullHeader();
    h.prefs = {{"CoinsCount", true, 25, ""}, {"Theme", false, 0, "Desert"}};
    const char* argv[] = {"vantry-golf", "--seed",       "9",      "--control", "rotate",
                          "--pref",      "CoinsCount=3", "--pref", "Extra=x"};
    engine::ParseResult parsed = engine::parseCommandLine(9, argv);
    ASSERT_TRUE(parsed.options) << parsed.error;
    engine::Options options = *parsed.options;
    // Changes the options in place, so they must already hold what the command line gave; the
    // returned value tells the source of each field.
    engine::ReplaySources s = engine::applyReplayHeader(options, h);
    EXPECT_EQ(options.seed, 9u);
    EXPECT_EQ(options.control, "rotate");
    EXPECT_EQ(options.fixedDt, h.fixedDt);
    EXPECT_EQ(options.frames, 2400u);
    EXPECT_EQ(options.width, 1280);
    EXPECT_EQ(options.height, 720);
    // Set although no --size was passed: a recorded size counts as a given one.
    EXPECT_TRUE(options.sizeGiven);
    using Used = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(s.used, (Used{{"seed", "command line"},
                            {"size", "file"},
                            {"fixedDt", "file"},
                            {"frames", "file"},
                            {"control", "command line"}}));
    // Recorded keys come first in header order, then those found only on the command line.
    EXPECT_EQ(s.prefsUsed,
              (Used{{"CoinsCount", "command line"}, {"Theme", "file"}, {"Extra", "command line"}}));

    engine::PrefStore prefs = engine::PrefStore::inMemory();
    engine::seedRecordedPrefs(prefs, h, options);
    EXPECT_FALSE(prefs.hasKey("CoinsCount"));  // its --pref value is stored next, as always
    EXPECT_EQ(prefs.getString("Theme"), "Desert");
}

TEST(ReplaySetup, WhatTheHeaderLacksIsTheDefault) {
    engine::Options options;
    engine::ReplaySources s = engine::applyReplayHeader(options, ReplayHeader{});
    for (const auto& [name, source] : s.used)
        EXPECT_EQ(source, "default") << name;
    EXPECT_FALSE(options.seed);
    EXPECT_FALSE(options.sizeGiven);
    // An empty recorded version does not count as matching the running one.
    EXPECT_FALSE(s.versionMatches);
    EXPECT_NE(engine::versionMismatchLine("s.txt", s).find("an unnamed version"),
              std::string::npos);
}

}  // namespace
