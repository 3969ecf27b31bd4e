/*
 * Feeds argument lists to engine::parseCommandLine and checks either the options that come out or
 * the error that refuses them. Argument lists pass through parse(), which adds the program name,
 * and joined() turns them back into text for failure messages. Most tests are tables: a row holds
 * the arguments and what must follow, so a new rule is usually covered by a new row. Two tests go
 * round the parser: one reads the help and usage text and compares it with kEveryOption, the other
 * calls engine::isIntegerLiteral directly. Nothing is shared between tests except that constant
 * list.
 */
#include "engine/app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Options;
using engine::ParseResult;
using Args = std::vector<std::string>;

// Puts a program name at index 0, where main would have it, so the test's own arguments start at
// index 1: parse({}) passes a count of 1.
ParseResult parse(const Args& args) {
    std::vector<const char*> argv = {"vantry-golf"};
    // The pointers borrow from the strings in args, so args must stay unchanged until the parser
    // returns. No null pointer closes the array, unlike the one main receives, so the parser has
    // to stop at the count.
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return engine::parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Joins with single spaces and adds no quotes: {"--frames", "1"} becomes "--frames 1", while an
// argument that holds a space looks like two. Good enough for messages, not for comparing argument
// lists.
std::string joined(const Args& args) {
    std::string s;
    for (const std::string& a : args)
        s += (s.empty() ? "" : " ") + a;
    return s;
}

TEST(CommandLineTest, NoArgumentsGiveTheDefaults) {
    ParseResult r = parse({});
    // ASSERT rather than EXPECT, because the next line dereferences the options and that is
    // undefined when the parse was refused.
    ASSERT_TRUE(r.options.has_value()) << r.error;
    const Options& o = *r.options;
    EXPECT_TRUE(r.error.empty());
    EXPECT_FALSE(o.headless || o.noDraw || o.fullscreen || o.devLog || o.help || o.version);
    // These are tested for being given at all, not for a particular value. A plain std::string has
    // no conversion to bool, so dataDir and the other text options need a type that can tell
    // "absent" from "empty".
    EXPECT_FALSE(o.fixedDt || o.frames || o.seed || o.dataDir || o.playInput || o.recordInput ||
                 o.report || o.screenshot || o.stats);
    EXPECT_EQ(o.width, 960);
    EXPECT_EQ(o.height, 640);
    EXPECT_TRUE(o.prefs.empty());
}

// A list that must be accepted, with a predicate over the result. The predicate looks only at the
// fields it names, so a side effect on another option would pass unnoticed. std::function lets
// lambdas of different types share one vector.
struct GoodCase {
    Args args;
    std::function<bool(const Options&)> holds;
};

TEST(CommandLineTest, EachOptionInBothForms) {
    // Values come both as a separate argument and after '='. Several rows sit on the edge of a
    // range and pair with a refused neighbour in the next test: 0.0001 and 1 for --fixed-dt
    // against 0.00009 and 1.0001, a side of 16384 against 16385, and the seed 2^64 - 1 against
    // 2^64.
    const std::vector<GoodCase> cases = {
        {{"--headless"}, [](const Options& o) { return o.headless; }},
        {{"--headless", "--no-draw"}, [](const Options& o) { return o.headless && o.noDraw; }},
        {{"--no-draw", "--headless"}, [](const Options& o) { return o.headless && o.noDraw; }},
        {{"--fullscreen"}, [](const Options& o) { return o.fullscreen; }},
        {{"--dev-log"}, [](const Options& o) { return o.devLog; }},
        {{"--help"}, [](const Options& o) { return o.help; }},
        {{"--version"}, [](const Options& o) { return o.version; }},
        {{"--fixed-dt", "0.02"}, [](const Options& o) { return o.fixedDt == 0.02; }},
        {{"--fixed-dt=1e-3"}, [](const Options& o) { return o.fixedDt == 0.001; }},
        {{"--fixed-dt", ".5"}, [](const Options& o) { return o.fixedDt == 0.5; }},
        {{"--fixed-dt", "0.0001"}, [](const Options& o) { return o.fixedDt == 1e-4; }},
        {{"--fixed-dt", "1"}, [](const Options& o) { return o.fixedDt == 1.0; }},
        {{"--fixed-dt", "1e0"}, [](const Options& o) { return o.fixedDt == 1.0; }},
        {{"--frames", "0"}, [](const Options& o) { return o.frames == 0u; }},
        {{"--frames=600"}, [](const Options& o) { return o.frames == 600u; }},
        {{"--stats-from", "200"}, [](const Options& o) { return o.statsFrom == 200u; }},
        {{"--seed", "18446744073709551615"},
         [](const Options& o) { return o.seed == std::numeric_limits<std::uint64_t>::max(); }},
        {{"--seed=0"}, [](const Options& o) { return o.seed == 0u; }},
        {{"--size", "1280x720"},
         [](const Options& o) { return o.width == 1280 && o.height == 720; }},
        {{"--size=1x16384"}, [](const Options& o) { return o.width == 1 && o.height == 16384; }},
        {{"--data-dir", "/tmp/some dir"},
         [](const Options& o) { return o.dataDir == "/tmp/some dir"; }},
        {{"--data-dir=rel/dir"}, [](const Options& o) { return o.dataDir == "rel/dir"; }},
        {{"--play-input", "in.txt"}, [](const Options& o) { return o.playInput == "in.txt"; }},
        {{"--record-input=out.txt"}, [](const Options& o) { return o.recordInput == "out.txt"; }},
        {{"--report", "r.json"}, [](const Options& o) { return o.report == "r.json"; }},
        {{"--screenshot=s.png"}, [](const Options& o) { return o.screenshot == "s.png"; }},
        {{"--stats", "st.json"}, [](const Options& o) { return o.stats == "st.json"; }},
        {{"--control", "rotate"}, [](const Options& o) { return o.control == "rotate"; }},
        {{"--control=pull"}, [](const Options& o) { return o.control == "pull"; }},
        // A value may itself start with '-' when it is not an option.
        {{"--data-dir", "-odd"}, [](const Options& o) { return o.dataDir == "-odd"; }},
        // Re-recording a script is allowed.
        {{"--play-input", "a.txt", "--record-input", "b.txt"},
         [](const Options& o) { return o.playInput == "a.txt" && o.recordInput == "b.txt"; }},
        // Switches may repeat harmlessly.
        {{"--headless", "--headless"}, [](const Options& o) { return o.headless; }},
        {{"--pref", "Volume=3", "--pref=Name=a=b", "--pref", "Empty=", "--pref", "Volume=4"},
         [](const Options& o) {
             using P = std::pair<std::string, std::string>;
             // Preferences are kept in the order given, repeats included: Volume appears with 3
             // and again with 4. The split is at the first '=', so "Name=a=b" gives the value
             // "a=b", and "Empty=" gives an empty value rather than an error.
             return o.prefs ==
                    std::vector<P>{
                        {"Volume", "3"}, {"Name", "a=b"}, {"Empty", ""}, {"Volume", "4"}};
         }},
        // The int limits themselves fit; text that only looks numeric stays text.
        {{"--pref", "CoinsCount=2147483647", "--pref", "Low=-2147483648", "--pref", "T=1e99",
          "--pref", "P=+99999999999"},
         [](const Options& o) { return o.prefs.size() == 4; }},
    };
    for (const GoodCase& c : cases) {
        ParseResult r = parse(c.args);
        // A refused list ends the whole test here, since the predicate needs options to read. A
        // predicate that fails only marks its row and the loop goes on.
        ASSERT_TRUE(r.options.has_value()) << joined(c.args) << ": " << r.error;
        EXPECT_TRUE(c.holds(*r.options)) << joined(c.args);
    }
}

// A list that must be refused. The text is matched as a part of the error, so a row can pin the
// full wording, as "--frames given twice" does, or just the quoted value and leave the wording
// free.
struct BadCase {
    Args args;
    std::string errorPart;  // the error must name this
};

TEST(CommandLineTest, BadArgumentsAreRejectedWithTheProblemNamed) {
    // Numbers must be used up to their last character and carry no plus sign, leading space or hex
    // prefix, so "0.1s", "+3", " 3" and "0x10" all fail. An argument that is itself an option is
    // not swallowed as a value: "--report --headless" lacks its value, though "-odd" was accepted
    // above. Options with a value may not repeat, even with the same value, as the --play-input
    // row shows; --pref and plain switches may.
    const std::vector<BadCase> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"-h"}, "unknown option '-h'"},
        {{"--"}, "unknown option '--'"},
        {{"level1"}, "unexpected argument 'level1'"},
        {{"--headless", "stray"}, "unexpected argument 'stray'"},
        {{"--frames"}, "missing value for --frames"},
        {{"--control", "Pull"}, "--control: 'Pull' is not rotate or pull"},
        {{"--control="}, "--control"},
        {{"--report", "--headless"}, "missing value for --report"},
        {{"--headless=yes"}, "--headless takes no value"},
        // Only an offscreen run may leave its frames undrawn.
        {{"--no-draw"}, "--no-draw needs --headless"},
        {{"--no-draw", "--frames", "10", "--fullscreen"}, "--no-draw needs --headless"},
        {{"--headless", "--no-draw=1"}, "--no-draw takes no value"},
        {{"--fixed-dt", "0"}, "--fixed-dt"},
        {{"--fixed-dt", "-0.1"}, "--fixed-dt"},
        {{"--fixed-dt", "abc"}, "'abc'"},
        {{"--fixed-dt", "inf"}, "'inf'"},
        {{"--fixed-dt", "nan"}, "'nan'"},
        {{"--fixed-dt", "1e999"}, "'1e999'"},
        {{"--fixed-dt", "0.1s"}, "'0.1s'"},
        {{"--fixed-dt="}, "--fixed-dt"},
        // A float clock overflows on a huge step and never moves on a tiny one.
        {{"--fixed-dt", "1e300"}, "'1e300' is not a number of seconds from 0.0001 to 1"},
        {{"--fixed-dt", "1e-300"}, "'1e-300' is not a number of seconds from 0.0001 to 1"},
        {{"--fixed-dt", "1.0001"}, "'1.0001'"},
        {{"--fixed-dt", "0.00009"}, "'0.00009'"},
        {{"--fixed-dt", "1e-5"}, "'1e-5'"},
        {{"--fixed-dt", "0.0"}, "'0.0'"},
        {{"--fixed-dt", "-inf"}, "'-inf'"},
        {{"--fixed-dt", "+0.1"}, "'+0.1'"},
        {{"--fixed-dt", "0.1 "}, "'0.1 '"},
        {{"--fixed-dt", "0x0.1p0"}, "'0x0.1p0'"},
        {{"--frames", "-1"}, "--frames: '-1'"},
        {{"--stats-from", "-5"}, "--stats-from: '-5'"},
        {{"--frames", "1.5"}, "'1.5'"},
        {{"--frames", "+3"}, "'+3'"},
        {{"--frames", " 3"}, "' 3'"},
        {{"--frames", "18446744073709551616"}, "'18446744073709551616'"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", "0x10"}, "'0x10'"},
        {{"--size", "0x640"}, "--size: '0x640'"},
        {{"--size", "960x"}, "'960x'"},
        {{"--size", "960"}, "'960'"},
        {{"--size", "960*640"}, "'960*640'"},
        {{"--size", "16385x100"}, "'16385x100'"},
        {{"--size", "-960x640"}, "'-960x640'"},
        {{"--size", "960x640x2"}, "'960x640x2'"},
        {{"--pref", "=3"}, "--pref: '=3'"},
        {{"--pref", "NoEquals"}, "'NoEquals'"},
        // An integer that an int cannot hold is refused, not stored as text.
        {{"--pref", "CoinsCount=2147483648"}, "does not fit a 32-bit int"},
        {{"--pref", "CoinsCount=-2147483649"}, "'CoinsCount=-2147483649'"},
        {{"--pref", "Sessions=99999999999999999999999"}, "does not fit"},
        {{"--report="}, "--report"},
        {{"--frames", "1", "--frames", "2"}, "--frames given twice"},
        {{"--seed=1", "--seed", "1"}, "--seed given twice"},
        {{"--size", "10x10", "--size=20x20"}, "--size given twice"},
        {{"--stats", "a", "--stats", "b"}, "--stats given twice"},
        {{"--play-input", "a", "--play-input=a"}, "--play-input given twice"},
    };
    for (const BadCase& c : cases) {
        ParseResult r = parse(c.args);
        // EXPECT is enough here: the error string can be read whether or not options were
        // returned, so one run reports all the rows that fail.
        EXPECT_FALSE(r.options.has_value()) << joined(c.args);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos)
            << joined(c.args) << ": got '" << r.error << "', expected it to contain '"
            << c.errorPart << "'";
    }
}

// Every option the parser takes, with a value that suits it.
const std::vector<Args> kEveryOption = {
    {"--headless"},        {"--no-draw", "--headless"},
    {"--fixed-dt", "0.1"}, {"--frames", "1"},
    {"--seed", "1"},       {"--size", "10x10"},
    {"--data-dir", "d"},   {"--pref", "K=V"},
    {"--play-input", "f"}, {"--record-input", "f"},
    {"--report", "f"},     {"--screenshot", "f"},
    {"--stats", "f"},      {"--stats-from", "1"},
    {"--fullscreen"},
    {"--dev-log"},         {"--help"},
    {"--version"},         {"--control", "pull"},
    {"--autoplay"},        {"--autoplay-jitter", "40", "--autoplay"},
    {"--attract", "30"},
    {"--autoplay", "--autoplay-holes", "1"},
    {"--autoplay", "--soak-log", "f"},
};

TEST(CommandLineTest, AttractTakesSecondsAndRefusesTheAutoplayAndARecording) {
    // An optional serves as the expected result, so accepted and refused lists share one table.
    // The accepted range includes both ends, 0.1 and 86400, with 0.09 and 86401 just outside.
    struct Case {
        Args args;
        std::optional<double> seconds;  // empty: refused, with an error naming --attract
    };
    const std::vector<Case> cases = {
        {{"--attract", "30"}, 30.0},
        {{"--attract=0.1"}, 0.1},
        {{"--attract", "86400", "--play-input", "f"}, 86400.0},
        {{"--attract", "0"}, std::nullopt},
        {{"--attract", "0.09"}, std::nullopt},
        {{"--attract", "86401"}, std::nullopt},
        {{"--attract", "-5"}, std::nullopt},
        {{"--attract", "inf"}, std::nullopt},
        {{"--attract", "30s"}, std::nullopt},
        {{"--attract", "30", "--autoplay"}, std::nullopt},
        {{"--attract", "30", "--record-input", "f"}, std::nullopt},
    };
    for (const Case& c : cases) {
        ParseResult r = parse(c.args);
        if (c.seconds) {
            ASSERT_TRUE(r.options) << joined(c.args) << ": " << r.error;
            // Compares two optionals, so an attractSeconds left unset fails just as a wrong number
            // does.
            EXPECT_EQ(r.options->attractSeconds, c.seconds) << joined(c.args);
        } else {
            EXPECT_FALSE(r.options) << joined(c.args);
            // The error must name --attract for a clash with another option too, not only for a
            // bad number.
            EXPECT_NE(r.error.find("--attract"), std::string::npos) << joined(c.args) << ": " << r.error;
        }
    }
    EXPECT_FALSE(parse({"--headless"}).options->attractSeconds.has_value());
}

// The long-run aids only make sense for a run that plays itself.
TEST(CommandLineTest, HoleCountAndSoakLogNeedTheAutoplay) {
    ParseResult r = parse({"--autoplay", "--autoplay-holes", "10000", "--soak-log", "s.jsonl"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->autoplayHoles, 10000);
    EXPECT_EQ(r.options->soakLog, "s.jsonl");
    // The first two rows lack --autoplay itself. The others have it but give a hole count below 1,
    // a count of 2^31, which is one more than an int holds, or an empty log name.
    for (const Args& args : std::vector<Args>{{"--autoplay-holes", "5"},
                                              {"--soak-log", "s.jsonl"},
                                              {"--autoplay", "--autoplay-holes", "0"},
                                              {"--autoplay", "--autoplay-holes", "-1"},
                                              {"--autoplay", "--autoplay-holes", "2147483648"},
                                              {"--autoplay", "--soak-log="}}) {
        r = parse(args);
        EXPECT_FALSE(r.options) << joined(args);
        EXPECT_NE(r.error.find("--"), std::string::npos) << joined(args) << ": " << r.error;
    }
}

TEST(CommandLineTest, AutoplayAndItsJitter) {
    ParseResult r = parse({"--autoplay", "--autoplay-jitter=1000", "--record-input", "f"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->autoplay);
    EXPECT_EQ(r.options->autoplayJitterMs, 1000);
    // Without --autoplay-jitter the value stays unset instead of becoming 0, so code that reads it
    // can tell "not given" from a number.
    r = parse({"--autoplay"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_FALSE(r.options->autoplayJitterMs.has_value());
    // Two input sources would fight over the same presses.
    for (const Args& args : std::vector<Args>{{"--autoplay", "--play-input", "f"},
                                              {"--autoplay-jitter", "0"},
                                              {"--autoplay", "--autoplay-jitter", "1001"},
                                              {"--autoplay", "--autoplay-jitter", "+3"},
                                              {"--autoplay", "--autoplay=1"}}) {
        // The remaining rows are a jitter without --autoplay, one past the limit of 1000, one with
        // a plus sign, and a value given to a switch. Searching for "--autoplay" also accepts an
        // error that names --autoplay-jitter, which begins with the same letters.
        r = parse(args);
        EXPECT_FALSE(r.options) << joined(args);
        EXPECT_NE(r.error.find("--autoplay"), std::string::npos) << joined(args) << ": " << r.error;
    }
}

TEST(CommandLineTest, HelpAndUsageDescribeExactlyTheOptionsParsed) {
    const std::string help = engine::helpText();
    const std::string usage = engine::usageLine();
    EXPECT_EQ(usage.find('\n'), std::string::npos);
    // A backward search that starts at position 0 can match only there, so this asks whether the
    // help begins with the usage line.
    EXPECT_EQ(help.rfind(usage, 0), 0u);

    std::vector<std::string> documented;  // option lines of the help: "  --name [VALUE]"
    std::istringstream lines(help);
    std::string line, previous;
    // Starts true because no option comes before the first one. An option line sets it to false
    // and a description line sets it back, so two option lines in a row are reported.
    bool describedPrevious = true;
    while (std::getline(lines, line)) {
        if (line.rfind("  --", 0) == 0) {
            EXPECT_TRUE(describedPrevious) << previous << " has no description";
            // Cuts the name out between the indent and the next space: in "  --size VALUE" that
            // space is at 8, so 6 characters from position 2 give "--size". For a switch with no
            // value the search returns npos, and substr then stops at the end of the line.
            std::string name = line.substr(2, line.find(' ', 2) - 2);
            documented.push_back(name);
            describedPrevious = false;
            previous = name;
        } else if (line.rfind("      ", 0) == 0 && line.size() > 6) {
            describedPrevious = true;
        }
    }
    // The loop checks an option only on reaching the next one, so the last needs its own check.
    EXPECT_TRUE(describedPrevious) << previous << " has no description";

    // An option line added to the help without a row in kEveryOption, or the reverse, breaks this
    // count.
    ASSERT_EQ(documented.size(), kEveryOption.size());
    for (const Args& args : kEveryOption) {
        ParseResult r = parse(args);
        // The row {"--no-draw", "--headless"} is accepted in that order, so what an option needs
        // may follow it and cannot be judged until the later arguments are read.
        EXPECT_TRUE(r.options.has_value()) << joined(args) << ": " << r.error;
        EXPECT_NE(std::find(documented.begin(), documented.end(), args[0]), documented.end())
            << args[0] << " is not documented in the help";
        EXPECT_NE(usage.find("[" + args[0]), std::string::npos) << args[0] << " not in usage";
    }
}

// The literal is an optional minus and decimal digits, nothing else: "007" is 7 and not octal, and
// "-0" is 0. False covers both "not an integer" and "too large for an int". --pref treats those
// differently, refusing 2147483648 but keeping 1e99 as text, so this answer alone cannot decide
// there.
TEST(CommandLineTest, IntegerLiteralsFitInt) {
    struct Case {
        const char* text;
        bool integer;
        int value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"-0", true, 0},
        {"42", true, 42},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"--1", false, 0},
        {"abc", false, 0},
    };
    for (const Case& c : cases) {
        // A marker that no row uses as its value, so the check below can show that a refused text
        // leaves the output untouched.
        int out = 12345;
        EXPECT_EQ(engine::isIntegerLiteral(c.text, out), c.integer) << "'" << c.text << "'";
        EXPECT_EQ(out, c.integer ? c.value : 12345) << "'" << c.text << "'";
    }
}

}  // namespace
