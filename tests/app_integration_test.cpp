// Runs the built game binary headless, the way outside tools do, and checks what it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/pref_store.h"
#include "shell_text.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string output;  // stdout, and stderr too unless the run kept them apart
    std::string errors;  // stderr of a run that kept the two apart
};

class AppRun : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantry-app-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern must be a writable array and dir_
        // can be set only after the call. If it fails, SetUp ends here and gtest skips the test
        // body.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // shellPrefix runs before the game in the same shell, e.g. to set a limit.
    RunResult run(const std::string& args, const std::string& shellPrefix = "") const {
        std::string command = shellPrefix + quote(VANTRY_GAME_BINARY) + " " + args + " 2>&1";
        RunResult result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return result;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, n);
        int raw = pclose(pipe);
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return result;
    }
    // The same run with stdout in `output` and stderr in `errors`.
    RunResult runApart(const std::string& args, const std::string& binary = VANTRY_GAME_BINARY) {
        const fs::path errors = dir_ / "stderr.txt";
        RunResult result;
        std::string command = quote(binary) + " " + args + " 2>" + quote(errors.string());
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return result;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, n);
        int raw = pclose(pipe);
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.errors = readFile(errors);
        fs::remove(errors);
        return result;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string dataArgs() const { return "--headless --data-dir " + quote(path("data")); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    nlohmann::json report(const std::string& name) const {
        return nlohmann::json::parse(readFile(dir_ / name), nullptr, false);
    }
    // A replay's report less what only a replay says: where its settings came from.
    nlohmann::json replayReport(const std::string& name) const {
        nlohmann::json j = report(name);
        EXPECT_TRUE(j.contains("replay")) << name;
        j.erase("replay");
        return j;
    }

    fs::path dir_;
};

TEST_F(AppRun, ReportHoldsFrameTimePrefsAndNoErrors) {
    RunResult r =
        run(dataArgs() +
            " --frames 30 --pref CoinsCount=25 --pref Theme=Desert --pref Neg=-3 --report " +
            quote(path("r.json")));
    ASSERT_EQ(r.status, 0) << r.output;
    nlohmann::json j = report("r.json");
    ASSERT_TRUE(j.is_object()) << readFile(dir_ / "r.json");
    EXPECT_EQ(j["frame"], 30);
    // 30 frames have to add up to 0.5 seconds, so the step used without --fixed-dt is 1/60 second.
    // The tolerance takes up the rounding of the sum.
    EXPECT_NEAR(j["time"].get<double>(), 0.5, 1e-4);
    // The value of --pref decides its type in the report: 25 and -3 must come back as JSON numbers
    // and Desert as a string. A string "25" would not be equal to 25 here.
    EXPECT_EQ(j["prefs"]["CoinsCount"], 25);
    EXPECT_EQ(j["prefs"]["Neg"], -3);
    EXPECT_EQ(j["prefs"]["Theme"], "Desert");
    EXPECT_TRUE(j["log"]["errors"].empty()) << j.dump();
}

TEST_F(AppRun, ReportHasTheGameSectionsOfTheLaidOutCourse) {
    RunResult r = run(dataArgs() + " --frames 10 --report " + quote(path("g.json")));
    ASSERT_EQ(r.status, 0) << r.output;
    nlohmann::json j = report("g.json");
    ASSERT_TRUE(j.is_object());
    for (const char* section : {"ball", "cursor", "wind", "level", "camera"})
        EXPECT_TRUE(j.contains(section)) << section << " missing in " << j.dump();
    // A first run starts on the tutorial hole, framed by the camera, the arrow hidden.
    EXPECT_EQ(j["level"]["current"], "Tutorial");
    ASSERT_TRUE(j["level"]["active"].is_array());
    EXPECT_GE(j["level"]["active"].size(), 3u);
    EXPECT_EQ(j["cursor"]["state"], "NotShown");
    EXPECT_NEAR(j["camera"]["visibleWidth"].get<double>(), 19.5, 1e-3);
    const double teeX = j["level"]["checkpoint"][0].get<double>();
    // The camera is checked relative to the checkpoint that the same report gives, so the test
    // holds wherever the hole is laid out. With a checkpoint at x = 2 the camera would have to be
    // at x = 8.
    EXPECT_NEAR(j["camera"]["position"][0].get<double>(), teeX + 6.0, 1e-3);
    // Once the tutorial is passed the first hole is an ordinary one.
    RunResult again = run(dataArgs() + " --frames 10 --pref IsTutorialPassed=1 --report " +
                          quote(path("h.json")));
    ASSERT_EQ(again.status, 0) << again.output;
    // This run uses the same data folder as the first, so the preference on the command line is
    // what changes the choice of hole. Only the tutorial is ruled out; which hole comes instead is
    // left open.
    EXPECT_NE(report("h.json")["level"]["current"], "Tutorial");
}

TEST_F(AppRun, PrefsPersistAcrossRuns) {
    // The second run gets no --pref, so the 7 in its report can only come from what this run left
    // in the data folder.
    ASSERT_EQ(run(dataArgs() + " --frames 1 --pref BestLevel=7").status, 0);
    RunResult r = run(dataArgs() + " --frames 1 --report " + quote(path("r.json")));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(report("r.json")["prefs"]["BestLevel"], 7);
}

TEST_F(AppRun, ScriptReportsQuitsAndLogsTriggers) {
    // Each command starts with the frame it belongs to. The path of the report stands unquoted
    // because the game reads this text itself, without a shell.
    write("s.txt",
          "# a comment\n"
          "0 pointer 100 200\n"
          "2 press\n"
          "3 release   # trailing comment\n"
          "5 trigger Debug.LogError boom\n"
          "10 report " +
              path("mid.json") +
              "\n"
              "20 quit\n");
    RunResult r = run(dataArgs() + " --frames 100 --play-input " + quote(path("s.txt")) +
                      " --report " + quote(path("end.json")));
    ASSERT_EQ(r.status, 0) << r.output;
    nlohmann::json mid = report("mid.json");
    nlohmann::json end = report("end.json");
    EXPECT_EQ(mid["frame"], 10);
    // The quit at frame 20 ends the run long before the 100 frames asked for, and the report given
    // on the command line is still written afterwards.
    EXPECT_EQ(end["frame"], 20);
    // The status above was 0, so an error the game logs does not make the run fail. The list holds
    // the triggered text and nothing else, which also shows that the other commands logged no
    // error.
    ASSERT_EQ(end["log"]["errors"].size(), 1u) << end.dump();
    EXPECT_EQ(end["log"]["errors"][0], "boom");
}

TEST_F(AppRun, BackTwiceEndsTheRunCleanlyAndTheToastIsUpForAboutTwoSeconds) {
    // The first back shows the hint; a game over is stored; the second back, inside the
    // window, ends the run after its frame: the end-of-run report is written and the stored
    // value is there for the next launch.
    write("s.txt",
          "10 relay BackExit.ExitGame\n"
          "11 report " +
              path("up.json") +
              "\n"
              "128 report " +
              path("still.json") +
              "\n"
              "131 report " +
              path("gone.json") +
              "\n"
              "200 trigger GameTestEvent.GameOver\n"
              "202 relay BackExit.ExitGame\n");
    RunResult r = run(dataArgs() + " --frames 2000 --play-input " + quote(path("s.txt")) +
                      " --report " + quote(path("end.json")));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(report("up.json")["nav"]["toast"], "再次按下返回键退出游戏");
    EXPECT_EQ(report("still.json")["nav"]["toast"], "再次按下返回键退出游戏");
    EXPECT_TRUE(report("gone.json")["nav"]["toast"].is_null()) << report("gone.json")["nav"];
    nlohmann::json end = report("end.json");
    ASSERT_TRUE(end.is_object()) << "no end-of-run report: the run did not end cleanly";
    EXPECT_EQ(end["frame"], 203) << "the run ends after the frame of the second back";
    EXPECT_TRUE(end["log"]["errors"].empty()) << end["log"];

    RunResult next = run(dataArgs() + " --frames 1 --report " + quote(path("next.json")));
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(report("next.json")["prefs"]["GameOverCountSum"], 1);
}

// The PNG's width and height from its header; 0 x 0 when it is not one.
std::pair<int, int> pngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0)
        return {0, 0};
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

TEST_F(AppRun, TheWindowOpensAsTheLastLaunchLeftItUnlessTheCommandLineSaysOtherwise) {
    // SDL's offscreen video driver opens real windows without a display. The system's GL
    // libraries it loads keep some allocations at exit, which a leak check would count as the
    // game's; these runs leave that check out.
    const std::string windowed =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" ";
    const std::string data = " --data-dir " + quote(path("data")) + " --frames 3";
    const fs::path settings = dir_ / "data" / "window.json";
    auto launch = [&](const std::string& args, const std::string& shot) {
        RunResult r = run(data + " " + args + " --screenshot " + quote(path(shot)), windowed);
        EXPECT_EQ(r.status, 0) << args << ": " << r.output;
        return pngSize(readFile(dir_ / shot));
    };
    if (launch("--size 700x500", "a.png") == std::pair<int, int>{0, 0})
        GTEST_SKIP() << "no offscreen video driver here";
    EXPECT_EQ(nlohmann::json::parse(readFile(settings), nullptr, false),
              nlohmann::json::parse(
                  R"({"format": 1, "width": 700, "height": 500, "fullscreen": false})"));
    EXPECT_EQ(launch("", "b.png"), (std::pair<int, int>{700, 500})) << "remembered";
    const std::pair<int, int> full = launch("--fullscreen", "c.png");
    EXPECT_NE(full, (std::pair<int, int>{700, 500})) << "the desktop's size";
    EXPECT_EQ(launch("", "d.png"), full) << "full screen is remembered too";
    EXPECT_EQ(nlohmann::json::parse(readFile(settings), nullptr, false)["width"], 700)
        << "the windowed size is kept while full screen";

    // A file that cannot be used is put aside with one error line, and the defaults hold.
    write("data/window.json", "{\"format\": 1, \"width\": -5}");
    RunResult r =
        run(data + " --report " + quote(path("r.json")) + " --screenshot " + quote(path("e.png")),
            windowed);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(pngSize(readFile(dir_ / "e.png")), (std::pair<int, int>{960, 640}));
    ASSERT_EQ(report("r.json")["log"]["errors"].size(), 1u) << report("r.json")["log"];
    EXPECT_TRUE(fs::exists(dir_ / "data" / "window.json.corrupt-1"));

    // Headless runs have no window to remember.
    fs::remove_all(dir_ / "data");
    ASSERT_EQ(run(dataArgs() + " --frames 2 --size 320x200").status, 0);
    EXPECT_FALSE(fs::exists(settings));
}

TEST_F(AppRun, SameInputsGiveByteIdenticalReports) {
    write("s.txt", "1 press\n4 release\n7 trigger Debug.LogError x\n");
    std::string args =
        dataArgs() + " --frames 40 --seed 9 --size 320x200 --play-input " + quote(path("s.txt"));
    ASSERT_EQ(run(args + " --report " + quote(path("a.json"))).status, 0);
    // Preferences saved by the first run could change the second, so both have to start without a
    // data folder. The two report names differ, so a report that contained its own file name would
    // fail the comparison.
    fs::remove_all(dir_ / "data");
    ASSERT_EQ(run(args + " --report " + quote(path("b.json"))).status, 0);
    EXPECT_EQ(readFile(dir_ / "a.json"), readFile(dir_ / "b.json"));
}

TEST_F(AppRun, RecordedRunReplaysToTheSameReport) {
    write("s.txt",
          "0 pointer 10.5 20.25\n3 press\n3 pointer 12 22\n6 release\n8 key A down\n9 key A up\n"
          "12 trigger Debug.LogError again\n");
    std::string common = " --frames 30 --seed 3";
    ASSERT_EQ(
        run(dataArgs() + common + " --play-input " + quote(path("s.txt")) + " --record-input " +
            quote(path("rec.txt")) + " --report " + quote(path("a.json")))
            .status,
        0);
    fs::remove_all(dir_ / "data");
    RunResult r = run(dataArgs() + common + " --play-input " + quote(path("rec.txt")) +
                      " --report " + quote(path("b.json")));
    ASSERT_EQ(r.status, 0) << r.output << readFile(dir_ / "rec.txt");
    EXPECT_EQ(report("a.json"), replayReport("b.json"));
}

// A whole game without a pointer: Return starts it, pad 1's A strikes, and in the theme shop
// the stick held right moves three cards (a push and two repeats), pad 2's d-pad one back and
// Space buys the card.
TEST_F(AppRun, RecordedPadAndKeyRunReplaysToTheSameReport) {
    write("s.txt",
          "0 pad 1 connect\n10 key Return down\n11 key Return up\n30 pad 1 A down\n"
          "40 pad 1 A up\n60 trigger GameTestEvent.GameOver\n"
          "121 relay MenuEventGameOver.BtnThemeshow\n180 pad 1 axis LeftX 0.9\n"
          "200 pad 1 axis LeftX 0.6\n215 pad 1 axis LeftX 0.3\n230 pad 2 connect\n"
          "231 pad 2 DpadLeft down\n232 pad 2 disconnect\n240 key Space down\n"
          "241 key Space up\n");
    std::string common = " --frames 260 --seed 5 --no-draw --pref CoinsCount=900";
    ASSERT_EQ(
        run(dataArgs() + common + " --play-input " + quote(path("s.txt")) + " --record-input " +
            quote(path("rec.txt")) + " --report " + quote(path("a.json")))
            .status,
        0);
    const std::string report = readFile(dir_ / "a.json");
    EXPECT_NE(report.find("\"current\": \"winter\""), std::string::npos) << report;
    const std::string recorded = readFile(dir_ / "rec.txt");
    // The d-pad's arrow is the pad's own line, not a key of its own as well.
    EXPECT_EQ(recorded.find("key Left"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("232 pad 2 DpadLeft up\n232 pad 2 disconnect\n"), std::string::npos)
        << recorded;

    fs::remove_all(dir_ / "data");
    RunResult r = run(dataArgs() + common + " --play-input " + quote(path("rec.txt")) +
                      " --report " + quote(path("b.json")));
    ASSERT_EQ(r.status, 0) << r.output << recorded;
    EXPECT_EQ(replayReport("b.json"), nlohmann::json::parse(report));
}

// A button let go and pressed again within one frame is held afterwards; the recording must say
// it in that order, or its replay ends the frame with the button up.
TEST_F(AppRun, AReleaseAndPressInOneFrameRecordInThatOrder) {
    write("s.txt",
          "0 key Space down\n3 press\n5 key Space up\n5 key Space down\n6 release\n6 press\n"
          "9 key Space up\n9 release\n");
    ASSERT_EQ(run(dataArgs() + " --frames 12 --no-draw --play-input " + quote(path("s.txt")) +
                  " --record-input " + quote(path("rec.txt")))
                  .status,
              0);
    const std::string recorded = readFile(dir_ / "rec.txt");
    EXPECT_NE(recorded.find("5 key Space up\n5 key Space down\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("6 release\n6 press\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("9 release\n"), std::string::npos) << recorded;
}

TEST_F(AppRun, BadScriptsAndArgumentsFailBeforeTheFirstFrame) {
    struct Case {
        const char* script;
        const char* expected;
    } cases[] = {
        {"0 press\n1 jump\n", ":2"},
        {"0 pointer 1\n", ":1"},
        {"5 press\n2 release\n", ":2"},
        {"0 key Enter down\n", ":1"},
        {"0 press\n4 pad 1 A down\n", ":2: pad 1 is not connected"},
        {"0 pad 2 connect\n1 pad 2 axis LeftY -1.5\n", ":2: bad axis value '-1.5'"},
        {"0 relay NoSuchMenu.BtnNothing\n", "NoSuchMenu.BtnNothing"},
    };
    for (const Case& c : cases) {
        write("bad.txt", c.script);
        RunResult r = run(dataArgs() + " --frames 5 --play-input " + quote(path("bad.txt")) +
                          " --report " + quote(path("never.json")));
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.script << r.output;
        EXPECT_FALSE(fs::exists(dir_ / "never.json")) << c.script;
    }
    for (const char* args :
         {"--frames", "--frames x", "--size 12", "--bogus", "stray", "--frames 3 --fixed-dt 1e300",
          "--frames 3 --fixed-dt 1e-300", "--frames 3 --fixed-dt nan"}) {
        RunResult r = run(dataArgs() + " " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.output.find("sage"), std::string::npos) << args << r.output;
    }
}

TEST_F(AppRun, ScriptOutputPathsWithANulByteFailBeforeTheFirstFrame) {
    for (const char* command : {"report", "screenshot"}) {
        // The NUL is added as a string of length one, because a C string literal would end at it.
        // A file call taking a C string would see only the part before it, so the check below
        // looks for "out" without the ending.
        write("nul.txt", std::string("0 press\n3 ") + command + " " + path("out") +
                             std::string(1, '\0') + ".json\n");
        RunResult r = run(dataArgs() + " --frames 5 --play-input " + quote(path("nul.txt")) +
                          " --report " + quote(path("never.json")));
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_NE(r.output.find("nul.txt:2: the file name in '" + std::string(command) +
                                " FILE' holds a NUL byte"),
                  std::string::npos)
            << r.output;
        EXPECT_FALSE(fs::exists(dir_ / "out")) << command;
        EXPECT_FALSE(fs::exists(dir_ / "never.json")) << command;
    }
}

TEST_F(AppRun, TextThatIsNotUtf8IsReportedReplacedAndStoredAsGiven) {
    // The byte FF cannot occur in UTF-8, and the three bytes below are U+FFFD, the replacement
    // character. Keeping it in a variable also matters for the text below: written as one literal,
    // the b after \xFF would be read as another hex digit.
    const std::string bad = "\xFF";
    const std::string replacement = "\xEF\xBF\xBD";
    write("s.txt", "2 trigger Debug.LogError a" + bad + "b\n");
    RunResult r = run(dataArgs() + " --frames 5 --pref " + quote("Name=x" + bad) +
                      " --play-input " + quote(path("s.txt")) + " --report " +
                      quote(path("r.json")) + " --stats " + quote(path("stats.json")));
    ASSERT_EQ(r.status, 0) << r.output;
    nlohmann::json j = report("r.json");  // a parse error (discarded) if any byte is not UTF-8
    ASSERT_TRUE(j.is_object()) << readFile(dir_ / "r.json");
    EXPECT_EQ(j["prefs"]["Name"], "x" + replacement);
    ASSERT_EQ(j["log"]["errors"].size(), 1u);
    EXPECT_EQ(j["log"]["errors"][0], "a" + replacement + "b");
    EXPECT_TRUE(nlohmann::json::parse(readFile(dir_ / "stats.json"), nullptr, false).is_object());

    // The stored value keeps its bytes, and later runs still report.
    RunResult again = run(dataArgs() + " --frames 1 --report " + quote(path("r2.json")));
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(report("r2.json")["prefs"]["Name"], "x" + replacement);
    // Opens the store directly, after the game has exited, to see the bytes without the
    // replacement the report makes: x and FF here, x and U+FFFD there.
    EXPECT_EQ(engine::PrefStore(path("data/prefs.sqlite3")).getString("Name"), "x" + bad);

    // A data folder whose name is not UTF-8 reaches the report through its error lines.
    write("file", "");
    RunResult folder = run("--headless --frames 1 --data-dir " + quote(path("file/d" + bad)) +
                           " --report " + quote(path("r3.json")));
    ASSERT_EQ(folder.status, 0) << folder.output;
    nlohmann::json f = report("r3.json");
    ASSERT_TRUE(f.is_object()) << readFile(dir_ / "r3.json");
    ASSERT_FALSE(f["log"]["errors"].empty());
    EXPECT_NE(f["log"]["errors"][0].get<std::string>().find("file/d" + replacement),
              std::string::npos)
        << f.dump();
}

TEST_F(AppRun, EveryOutputThatCannotBeWrittenIsOneErrorLineAndStatusOne) {
    write("file", "");
    write("s.txt", "1 report /dev/full\n2 screenshot /dev/full\n");
    struct Case {
        std::string args;
        std::string errorLine;  // exactly one output line must contain this
    };
    // /dev/full opens normally and refuses the data with "No space left", so those errors come
    // from writing and not from opening. The path under nowhere fails already at opening, as its
    // folder does not exist.
    const std::vector<Case> cases = {
        {dataArgs() + " --report /dev/full", "Cannot write report /dev/full: No space left"},
        {dataArgs() + " --stats /dev/full", "Cannot write statistics /dev/full: No space left"},
        {dataArgs() + " --screenshot /dev/full", "Cannot write screenshot /dev/full: No space"},
        {dataArgs() + " --record-input /dev/full", "Cannot write the input recording /dev/full"},
        {dataArgs() + " --screenshot " + quote(path("nowhere/shot.png")),
         "Cannot write screenshot " + path("nowhere/shot.png")},
        {dataArgs() + " --play-input " + quote(path("s.txt")), "report /dev/full: No space"},
        {dataArgs() + " --play-input " + quote(path("s.txt")), "screenshot /dev/full: No space"},
        // A data folder that cannot be made keeps the preferences in memory only.
        {"--headless --data-dir " + quote(path("file/d")) + " --pref Coins=3",
         "Cannot save --pref Coins"},
    };
    for (const Case& c : cases) {
        // Three frames are enough to reach the script's outputs on frames 1 and 2.
        RunResult r = run(c.args + " --frames 3");
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.output;
        std::size_t lines = 0;
        std::istringstream output(r.output);
        // Counts the lines that hold the message, so the same error printed twice gives 2 and
        // fails just as a missing one does. The script cases print two different errors, and each
        // case counts its own.
        for (std::string line; std::getline(output, line);)
            lines += line.find(c.errorLine) != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1u) << c.args << "\n" << r.output;
    }
    // The same outputs to a sink that takes everything are a success.
    RunResult ok = run(dataArgs() + " --frames 3 --report /dev/null --stats /dev/null" +
                       " --screenshot /dev/null --record-input /dev/null");
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_EQ(ok.output.find("error"), std::string::npos) << ok.output;
    EXPECT_EQ(run("--headless --data-dir " + quote(path("file/d")) + " --frames 1").status, 0)
        << "a folder that cannot be made, without a --pref to keep, is no failed output";
}

// A disk with no room left at start: the saved store opens read-only, so the player's coins
// and passed tutorial show; that is said once, and the run ends with status 1. No file may grow
// in the game's process (as on a full disk); its report goes through a pipe to a reader started
// before the limit.
TEST_F(AppRun, AFullDiskAtStartShowsTheSavedDataAndEndsWithStatusOne) {
    ASSERT_EQ(run(dataArgs() + " --frames 1 --pref CoinsCount=321 --pref IsTutorialPassed=1")
                  .status,
              0);
    const std::string pipe = path("report.pipe");
    RunResult r = run(dataArgs() + " --frames 3 --report " + quote(pipe) +
                          " 2>&1); s=$?; wait; exit $s",
                      "mkfifo " + quote(pipe) + " && { cat " + quote(pipe) + " > " +
                          quote(path("r.json")) + " & } && (trap '' XFSZ; ulimit -f 0; exec ");
    EXPECT_EQ(r.status, 1) << r.output;
    std::size_t lines = 0;
    std::istringstream output(r.output);
    for (std::string line; std::getline(output, line);)
        lines += line.find("cannot be written") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1u) << r.output;
    EXPECT_EQ(r.output.find("in memory"), std::string::npos) << r.output;

    nlohmann::json j = report("r.json");
    ASSERT_TRUE(j.is_object()) << readFile(dir_ / "r.json") << r.output;
    EXPECT_EQ(j["prefs"]["CoinsCount"], 321);
    EXPECT_EQ(j["prefs"]["IsTutorialPassed"], 1);
    ASSERT_FALSE(j["log"]["errors"].empty());
    EXPECT_NE(j["log"]["errors"][0].get<std::string>().find("opened it read-only"),
              std::string::npos)
        << j["log"].dump();

    // With room again, the same store takes the next run's saves.
    EXPECT_EQ(run(dataArgs() + " --frames 1 --pref CoinsCount=322").status, 0);
}

TEST_F(AppRun, AFailedReportWriteKeepsThePreviousFile) {
    // A report far larger than the file-size limit the shell sets (in 512- or 1024-byte
    // blocks, depending on the shell), which is large enough for the preference store.
    write("s.txt", "0 trigger Debug.LogError " + std::string(1 << 20, 'x') + "\n");
    write("r.json", "{\"previous\": true}\n");
    // Passing the size limit normally kills a process with SIGXFSZ. The trap ignores that signal,
    // and exec keeps it ignored, so the write fails with an error the game can report. exec also
    // makes the status seen here the game's own.
    RunResult r = run(dataArgs() + " --frames 2 --play-input " + quote(path("s.txt")) +
                          " --report " + quote(path("r.json")),
                      "trap '' XFSZ; ulimit -f 256; exec ");
    // The output may repeat the megabyte of text, so the messages show only 500 bytes of it. The
    // std::min below keeps the start of the tail from wrapping around when the output is shorter
    // than that.
    EXPECT_EQ(r.status, 1) << r.output.substr(0, 500);
    EXPECT_NE(r.output.find("Cannot write report " + path("r.json") + ": File too large"),
              std::string::npos)
        << r.output.substr(r.output.size() - std::min<std::size_t>(r.output.size(), 500));
    EXPECT_EQ(readFile(dir_ / "r.json"), "{\"previous\": true}\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted before they are compared
    // with the list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data", "r.json", "s.txt"}))
        << "no temporary file is left behind";
}

TEST_F(AppRun, ScreenshotAndStatsFiles) {
    RunResult r = run(dataArgs() + " --frames 12 --size 320x240 --screenshot " +
                      quote(path("shot.png")) + " --stats " + quote(path("stats.json")));
    ASSERT_EQ(r.status, 0) << r.output;
    std::string png = readFile(dir_ / "shot.png");
    // The PNG signature takes 8 bytes, the length and type of the first chunk 4 each, then width
    // and height 4 each. That makes 24 bytes, with the width at 16 and the height at 20.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Reads four bytes, highest first. The casts keep a byte above 127 from being extended as a
    // negative number. 320 is stored as 00 00 01 40, which gives 256 + 64.
    auto be32 = [&](std::size_t at) {
        return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 |
               (unsigned char)png[at + 2] << 8 | (unsigned char)png[at + 3];
    };
    EXPECT_EQ(be32(16), 320u);
    EXPECT_EQ(be32(20), 240u);
    nlohmann::json stats = nlohmann::json::parse(readFile(dir_ / "stats.json"), nullptr, false);
    ASSERT_TRUE(stats.is_object());
    EXPECT_EQ(stats["frames"], 12);
    for (const char* key : {"update_ms", "draw_ms"})
        for (const char* field : {"median", "p99", "max"})
            EXPECT_TRUE(stats[key][field].is_number()) << key << field;
    EXPECT_TRUE(stats["allocations_per_frame"]["median"].is_number());
    EXPECT_TRUE(stats["allocations_per_frame"]["max"].is_number());
    EXPECT_GT(stats["peak_rss_mb"].get<double>(), 0.0);
}

TEST_F(AppRun, StatsFromAFrameCountOnlyThatFrameOnAndTheScreensFilled) {
    auto statsOf = [&](const std::string& name, const std::string& extra) {
        fs::remove_all(dir_ / "data");
        RunResult r = run(dataArgs() + " --frames 40 --size 320x240 --stats " +
                          quote(path(name)) + extra);
        EXPECT_EQ(r.status, 0) << r.output;
        return report(name);
    };
    const nlohmann::json drawn = statsOf("drawn.json", " --stats-from 30");
    EXPECT_EQ(drawn["frames"], 10);
    // The backdrop alone covers the screen; the menu's pictures blend over it.
    EXPECT_GE(drawn["screens_filled_per_frame"]["median"].get<double>(), 1.0);
    EXPECT_GT(drawn["screens_blended_per_frame"]["median"].get<double>(), 0.0);
    EXPECT_LE(drawn["screens_blended_per_frame"]["max"].get<double>(),
              drawn["screens_filled_per_frame"]["max"].get<double>());
    EXPECT_TRUE(drawn["heap_calls_per_frame"]["median"].is_number_unsigned());

    const nlohmann::json undrawn = statsOf("undrawn.json", " --no-draw");
    EXPECT_EQ(undrawn["frames"], 40);
    EXPECT_EQ(undrawn["screens_filled_per_frame"]["max"].get<double>(), 0.0);
    // Past the run's end nothing is counted, and the file still says so.
    const nlohmann::json none = statsOf("none.json", " --stats-from 40");
    EXPECT_EQ(none["frames"], 0);
}

TEST_F(AppRun, AnUndrawnRunReportsAndShowsWhatTheDrawnRunDoes) {
    // Shots, a report mid-way and one at the end, a screenshot in the script and one at the end.
    write("s.txt", "1 press\n4 release\n9 screenshot " + path("mid-%s.png") + "\n12 report " +
                       path("mid-%s.json") + "\n25 press\n29 release\n");
    // Both runs use one script template in which %s becomes the run's name, so their files do not
    // overwrite each other. Removing the data folder gives the second run the same start as the
    // first.
    auto runAs = [&](const std::string& name, const std::string& extra) {
        std::string script = readFile(dir_ / "s.txt");
        for (std::size_t at; (at = script.find("%s")) != std::string::npos;)
            script.replace(at, 2, name);
        write(name + ".txt", script);
        fs::remove_all(dir_ / "data");
        RunResult r =
            run(dataArgs() + extra + " --frames 60 --seed 5 --size 320x200" + " --play-input " +
                quote(path(name + ".txt")) + " --report " + quote(path("end-" + name + ".json")) +
                " --screenshot " + quote(path("end-" + name + ".png")) + " --stats " +
                quote(path("stats-" + name + ".json")));
        EXPECT_EQ(r.status, 0) << name << ": " << r.output;
    };
    runAs("drawn", "");
    runAs("undrawn", " --no-draw");
    for (const char* file : {"mid-%s.json", "end-%s.json", "mid-%s.png", "end-%s.png"}) {
        std::string drawn = file, undrawn = file;
        drawn.replace(drawn.find("%s"), 2, "drawn");
        undrawn.replace(undrawn.find("%s"), 2, "undrawn");
        // readFile gives an empty string for a missing file, so two missing files would compare
        // equal. The check that the file exists and the one that the drawn file is not empty rule
        // that out.
        ASSERT_TRUE(fs::exists(dir_ / undrawn)) << undrawn;
        EXPECT_FALSE(readFile(dir_ / drawn).empty()) << drawn;
        EXPECT_EQ(readFile(dir_ / drawn), readFile(dir_ / undrawn)) << file;
    }
    // The undrawn run drew two frames of sixty: the ones its screenshots show.
    nlohmann::json drawnStats = report("stats-drawn.json");
    nlohmann::json undrawnStats = report("stats-undrawn.json");
    EXPECT_GT(drawnStats["draw_ms"]["median"].get<double>(), 0.0);
    // 58 of the 60 frames count as 0 drawing time, so the median is exactly 0. The two that were
    // drawn show up only in the maximum.
    EXPECT_EQ(undrawnStats["draw_ms"]["median"].get<double>(), 0.0);
    EXPECT_GT(undrawnStats["draw_ms"]["max"].get<double>(), 0.0);

    // A window shows every frame it gets: --no-draw without --headless is refused.
    RunResult refused = run("--no-draw --frames 1 --data-dir " + quote(path("data")));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("--no-draw needs --headless"), std::string::npos)
        << refused.output;
    EXPECT_NE(refused.output.find("usage: vantry-golf"), std::string::npos) << refused.output;
}

// Whether some line of text is `line`, or starts with it when `prefix`.
bool hasLine(const std::string& text, const std::string& line, bool prefix = false) {
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);)
        if (prefix ? l.rfind(line, 0) == 0 : l == line)
            return true;
    return false;
}

TEST_F(AppRun, LogLinesGoToStderrAndStdoutCarriesOnlyWhatWasAskedFor) {
    // A self-played run with the pull control rolls winds and throws.
    RunResult played = runApart(dataArgs() + " --frames 2400 --no-draw --autoplay --control pull" +
                                " --pref IsTutorialPassed=1");
    ASSERT_EQ(played.status, 0) << played.errors;
    EXPECT_EQ(played.output, "");
    EXPECT_TRUE(hasLine(played.errors, "currWindSpeed: ", true)) << played.errors;
    EXPECT_TRUE(hasLine(played.errors, "ThrowObj")) << played.errors;

    // The game-over screen's exit button pressed twice: armed, then quits.
    write("exit.txt",
          "2 trigger GameTestEvent.GameOver\n10 relay MenuEventGameOver.BtnExit\n"
          "12 relay MenuEventGameOver.BtnExit\n");
    RunResult exited =
        runApart(dataArgs() + " --frames 100 --play-input " + quote(path("exit.txt")));
    ASSERT_EQ(exited.status, 0) << exited.errors;
    EXPECT_EQ(exited.output, "");
    EXPECT_TRUE(hasLine(exited.errors, "50")) << exited.errors;
    EXPECT_TRUE(hasLine(exited.errors, "60")) << exited.errors;

    // Errors, as before, on stderr.
    write("err.txt", "1 trigger Debug.LogError boom\n");
    RunResult failed = runApart(dataArgs() + " --frames 3 --play-input " + quote(path("err.txt")));
    EXPECT_EQ(failed.output, "");
    EXPECT_TRUE(hasLine(failed.errors, "error: boom")) << failed.errors;

    for (const char* asked : {"--help", "--version"}) {
        RunResult r = runApart(asked);
        EXPECT_EQ(r.status, 0) << asked;
        EXPECT_NE(r.output.find("vantry-golf"), std::string::npos) << asked << r.output;
        EXPECT_EQ(r.errors, "") << asked;
    }
}

TEST_F(AppRun, ARunWithoutItsDataEndsAtOnceNamingWhatIsMissing) {
    // The binary copied alone into a folder, then given data of its own to break.
    const fs::path game = dir_ / "game";
    fs::create_directories(game);
    const fs::path binary = game / "vantry-golf";
    fs::copy_file(VANTRY_GAME_BINARY, binary);
    const fs::path resources = game / "Assets" / "Vantry" / "Resources";
    const fs::path scene = resources / "Scenes" / "Main.prefab";
    const fs::path shipped = fs::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string missing;  // the one error line names this
    };
    const std::vector<Case> cases = {
        {"the binary alone", [] {}, "Assets/Vantry/Resources is missing: looked in " + game.string()},
        {"no scene",
         [&] {
             fs::create_directories(resources.parent_path());
             fs::copy(shipped, resources, fs::copy_options::recursive);
             fs::remove(scene);
         },
         "The scene \"Scenes/Main\" is missing"},
        {"a scene that is not JSON", [&] { std::ofstream(scene) << "{\"objects\": ["; },
         "Scenes/Main"},
        {"a scene without its installers", [&] { std::ofstream(scene) << "{\"objects\": []}"; },
         "lacks its VantryInstaller or MenuInstaller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        RunResult r = runApart(dataArgs() + " --frames 600 --report " + quote(path("r.json")),
                               binary.string());
        EXPECT_EQ(r.status, 1) << r.errors;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
        EXPECT_EQ(r.errors.rfind("error: ", 0), 0u) << r.errors;
        EXPECT_NE(r.errors.find(c.missing), std::string::npos) << r.errors;
        EXPECT_FALSE(fs::exists(dir_ / "r.json")) << "no frame ran, so no report is written";
    }
    // The same copy with its data intact runs.
    fs::remove_all(resources);
    fs::copy(shipped, resources, fs::copy_options::recursive);
    RunResult ok = runApart(dataArgs() + " --frames 2", binary.string());
    EXPECT_EQ(ok.status, 0) << ok.errors;
}

TEST_F(AppRun, HelpAndVersion) {
    RunResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--play-input"), std::string::npos);
    RunResult version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.output.find("vantry-golf"), std::string::npos);
}

}  // namespace
