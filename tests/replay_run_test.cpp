// Records runs of the built game and replays the recordings with nothing but the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;
    std::string output;  // stderr and stdout
};

// Every file below a folder with its bytes: what "untouched" is compared on.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        files[fs::relative(it->path(), folder).string()] =
            it->is_regular_file() ? TempFolder::read(it->path()) : std::string("<folder>");
    return files;
}

class ReplayRun : public ::testing::Test {
  protected:
    // The player's home, data folder and temporary folder are this test's own.
    GameRun run(const std::string& args, bool windowed = false) const {
        // SDL's offscreen video driver opens real windows without a display; the GL libraries
        // it loads keep allocations at exit that a leak check would count as the game's.
        const std::string how = windowed ? "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                           "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" "
                                         : "";
        const std::string command =
            how + "HOME=" + (dir_ / "home").string() + " XDG_DATA_HOME=" + (dir_ / "xdg").string() +
            " TMPDIR=" + (dir_ / "tmp").string() + " " + VANTRY_GAME_BINARY +
            (windowed ? " " : " --headless --no-draw ") + args + " 2>&1";
        GameRun result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return result;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, n);
        const int raw = pclose(pipe);
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return result;
    }
    void SetUp() override {
        for (const char* sub : {"home", "xdg", "tmp"})
            fs::create_directories(dir_ / sub);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    nlohmann::json report(const std::string& name) const {
        return nlohmann::json::parse(TempFolder::read(dir_ / name), nullptr, false);
    }
    // An autoplay run, long enough for a game over and its score, with every recorded setting
    // away from its default.
    void record(int frames = 1500) const {
        GameRun r =
            run("--autoplay --autoplay-jitter 40 --seed 7 --size 800x600 --fixed-dt 0.02 "
                "--control pull --frames " +
                std::to_string(frames) +
                " --pref CoinsCount=25 --pref 'Name=a \"b\"\\c' "
                "--data-dir " +
                path("rec-data") + " --record-input " + path("rec.txt") + " --report " +
                path("a.json"));
        ASSERT_EQ(r.status, 0) << r.output;
    }

    TempFolder dir_{"replay"};
};

TEST_F(ReplayRun, ARecordingReplaysToTheSameReportFromTheFileAloneAndLeavesThePlayersDataAlone) {
    // The player has data of their own in the default folder.
    GameRun own = run("--frames 5 --pref CoinsCount=999 --pref Mine=1");
    ASSERT_EQ(own.status, 0) << own.output;
    const auto playerData = snapshot(dir_ / "xdg");
    ASSERT_TRUE(playerData.count("vantry-golf/prefs.sqlite3")) << own.output;

    record();
    GameRun b = run("--play-input " + path("rec.txt") + " --report " + path("b.json"));
    ASSERT_EQ(b.status, 0) << b.output;

    nlohmann::json ra = report("a.json");
    nlohmann::json rb = report("b.json");
    ASSERT_TRUE(rb.contains("replay")) << rb.dump();
    const nlohmann::json replay = rb["replay"];
    EXPECT_EQ(replay["header"], true);
    for (const char* field : {"seed", "size", "fixedDt", "frames", "control"})
        EXPECT_EQ(replay["used"][field], "file") << field << replay.dump();
    EXPECT_EQ(replay["prefs"]["CoinsCount"], "file") << replay.dump();
    EXPECT_EQ(replay["store"], "memory");
    EXPECT_EQ(replay["versionMatches"], true);
    ra.erase("autoplay");
    rb.erase("replay");
    EXPECT_EQ(ra, rb);
    EXPECT_GE(ra["prefs"]["BestLevelScore"].get<int>(), 1) << ra["prefs"];
    EXPECT_EQ(ra["prefs"]["Name"], "a \"b\"\\c");
    EXPECT_TRUE(ra["log"]["errors"].empty()) << ra["log"];

    EXPECT_EQ(snapshot(dir_ / "xdg"), playerData);
    EXPECT_TRUE(snapshot(dir_ / "home").empty());
    // The replay's own folder went with it.
    EXPECT_TRUE(snapshot(dir_ / "tmp").empty());
}

TEST_F(ReplayRun, TheCommandLineWinsFieldByFieldAndTheReportSaysWhich) {
    record();
    struct Case {
        const char* args;
        const char* field;
        std::function<void(const nlohmann::json&)> check;
    };
    const Case cases[] = {
        {"--frames 40", "frames", [](const nlohmann::json& j) { EXPECT_EQ(j["frame"], 40); }},
        {"--frames 40 --fixed-dt 0.01", "fixedDt",
         [](const nlohmann::json& j) { EXPECT_NEAR(j["time"].get<double>(), 0.4, 1e-4); }},
        {"--frames 40 --control rotate", "control",
         [](const nlohmann::json& j) { EXPECT_EQ(j["game"]["ballCtrlType"], "RotateAndPower"); }},
        {"--frames 40 --size 400x600", "size",
         [](const nlohmann::json& j) {
             // A narrower screen frames the course's width with a taller view.
             EXPECT_GT(j["camera"]["orthographicSize"].get<double>(), 10.0) << j["camera"];
         }},
        {"--frames 40 --seed 8", "seed", nullptr},
    };
    GameRun plain =
        run("--frames 40 --play-input " + path("rec.txt") + " --report " + path("p.json"));
    ASSERT_EQ(plain.status, 0) << plain.output;
    const nlohmann::json p = report("p.json");
    EXPECT_EQ(p["game"]["ballCtrlType"], "Pull");
    EXPECT_NEAR(p["time"].get<double>(), 0.8, 1e-4);
    EXPECT_LT(p["camera"]["orthographicSize"].get<double>(), 10.0) << p["camera"];
    for (const Case& c : cases) {
        GameRun r = run(std::string(c.args) + " --play-input " + path("rec.txt") + " --report " +
                        path("c.json"));
        ASSERT_EQ(r.status, 0) << c.args << r.output;
        const nlohmann::json j = report("c.json");
        EXPECT_EQ(j["replay"]["used"][c.field], "command line") << c.args << j["replay"];
        for (const char* other : {"size", "fixedDt", "control", "seed"}) {
            if (std::string(other) != c.field) {
                EXPECT_EQ(j["replay"]["used"][other], "file") << c.args << other;
            }
        }
        if (c.check)
            c.check(j);
    }
    // A --pref wins over the recorded value of its key; the rest stay as recorded, and a
    // store kept in memory on purpose is no error.
    GameRun r = run("--frames 5 --pref CoinsCount=3 --pref New=x --play-input " + path("rec.txt") +
                    " --report " + path("q.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json q = report("q.json");
    EXPECT_EQ(q["prefs"]["CoinsCount"], 3);
    EXPECT_EQ(q["prefs"]["New"], "x");
    EXPECT_EQ(q["prefs"]["Name"], "a \"b\"\\c");
    EXPECT_EQ(q["replay"]["prefs"]["CoinsCount"], "command line");
    EXPECT_EQ(q["replay"]["prefs"]["Name"], "file");
    EXPECT_EQ(q["replay"]["prefs"]["New"], "command line");
    EXPECT_TRUE(q["log"]["errors"].empty()) << q["log"];
}

// What the run writes besides its preferences (the shared picture, the social file) goes to
// the replay's own folder too, and so does what it shares.
TEST_F(ReplayRun, ARecordingThatSharesAndReportsScoresKeepsItAllOutOfThePlayersFolders) {
    dir_.write("s.txt",
               "60 trigger GameTestEvent.GameOver\n121 relay MenuEventGameOver.BtnShare\n"
               "200 relay MenuEventGameOver.BtnLeadeBoards\n");
    GameRun a =
        run("--frames 260 --data-dir " + path("rec-data") + " --play-input " + path("s.txt") +
            " --record-input " + path("rec.txt") + " --report " + path("a.json"));
    ASSERT_EQ(a.status, 0) << a.output;
    // The recorded run wrote them where it was told to.
    EXPECT_TRUE(fs::exists(dir_ / "rec-data" / "social.json"));
    ASSERT_EQ(report("a.json")["services"]["shares"].size(), 1u) << a.output;
    const auto before = snapshot(dir_ / "home");
    ASSERT_FALSE(before.empty());  // the share went to the pictures folder in HOME
    const auto playerData = snapshot(dir_ / "xdg");

    GameRun b = run("--play-input " + path("rec.txt") + " --report " + path("b.json"));
    ASSERT_EQ(b.status, 0) << b.output;
    const nlohmann::json rb = report("b.json");
    EXPECT_EQ(rb["services"]["scoresReported"], report("a.json")["services"]["scoresReported"]);
    ASSERT_EQ(rb["services"]["shares"].size(), 1u) << b.output;
    EXPECT_EQ(
        rb["services"]["shares"][0]["path"].get<std::string>().rfind((dir_ / "tmp").string(), 0),
        0u)
        << rb["services"];
    EXPECT_TRUE(rb["log"]["errors"].empty()) << rb["log"];
    EXPECT_EQ(snapshot(dir_ / "home"), before);
    EXPECT_EQ(snapshot(dir_ / "xdg"), playerData);
    EXPECT_TRUE(snapshot(dir_ / "tmp").empty());
}

// In a window the recorded size and step win over the window the player left, which stays as
// it was.
TEST_F(ReplayRun, AWindowedReplayOpensAtTheRecordedSizeAndKeepsThePlayersWindowAsItWas) {
    GameRun own = run("--frames 3 --size 700x500 --screenshot " + path("own.png"), true);
    ASSERT_EQ(own.status, 0) << own.output;
    if (!fs::exists(dir_ / "xdg" / "vantry-golf" / "window.json"))
        GTEST_SKIP() << "no offscreen video driver here: " << own.output;
    const auto playerData = snapshot(dir_ / "xdg");

    record(300);
    auto pngSize = [&](const std::string& name) {
        const std::string png = TempFolder::read(dir_ / name);
        auto be32 = [&](std::size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24) |
                   (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) |
                   static_cast<unsigned char>(png[at + 3]);
        };
        return png.size() < 24 ? std::pair<int, int>{0, 0}
                               : std::pair<int, int>{be32(16), be32(20)};
    };
    GameRun b = run("--play-input " + path("rec.txt") + " --report " + path("b.json") +
                        " --screenshot " + path("b.png"),
                    true);
    ASSERT_EQ(b.status, 0) << b.output;
    EXPECT_EQ(pngSize("b.png"), (std::pair<int, int>{800, 600}));
    // So it does in a data folder of its own that remembers another window.
    ASSERT_EQ(run("--frames 3 --size 700x500 --data-dir " + path("win"), true).status, 0);
    GameRun c = run("--frames 3 --data-dir " + path("win") + " --play-input " + path("rec.txt") +
                        " --screenshot " + path("c.png"),
                    true);
    ASSERT_EQ(c.status, 0) << c.output;
    EXPECT_EQ(pngSize("c.png"), (std::pair<int, int>{800, 600}));
    nlohmann::json ra = report("a.json");
    nlohmann::json rb = report("b.json");
    ra.erase("autoplay");
    rb.erase("replay");
    EXPECT_EQ(ra, rb);
    EXPECT_EQ(snapshot(dir_ / "xdg"), playerData);
    EXPECT_TRUE(snapshot(dir_ / "tmp").empty());
}

// With --data-dir the replay keeps its store there, starting from the recorded values.
TEST_F(ReplayRun, AGivenDataFolderIsTheReplaysStore) {
    record();
    GameRun r = run("--frames 5 --data-dir " + path("mine") + " --play-input " + path("rec.txt") +
                    " --report " + path("d.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json j = report("d.json");
    EXPECT_EQ(j["replay"]["store"], "data folder");
    EXPECT_EQ(j["prefs"]["CoinsCount"], 25);
    EXPECT_TRUE(fs::exists(dir_ / "mine" / "prefs.sqlite3"));
    EXPECT_TRUE(snapshot(dir_ / "xdg").empty());
}

TEST_F(ReplayRun, AnotherVersionsRecordingSaysSoInOneLineAndPlaysOn) {
    record();
    std::string text = TempFolder::read(dir_ / "rec.txt");
    text = std::regex_replace(text, std::regex("\n# version [^\n]*\n"), "\n# version 0.0.1\n");
    dir_.write("old.txt", text);
    GameRun r = run("--play-input " + path("old.txt") + " --report " + path("b.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string line = path("old.txt") + ": recorded by version 0.0.1 of the game";
    EXPECT_NE(r.output.find(line), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("0.0.1", r.output.find(line) + line.size()), std::string::npos)
        << r.output;
    nlohmann::json ra = report("a.json");
    nlohmann::json rb = report("b.json");
    EXPECT_EQ(rb["replay"]["versionMatches"], false);
    EXPECT_EQ(rb["replay"]["recordedVersion"], "0.0.1");
    ra.erase("autoplay");
    rb.erase("replay");
    EXPECT_EQ(ra, rb);
}

TEST_F(ReplayRun, AMalformedHeaderLineEndsTheRunWithStatusTwoNamingIt) {
    record();
    const std::string text = TempFolder::read(dir_ / "rec.txt");
    const std::size_t seedLine = text.find("\n# seed ");
    ASSERT_NE(seedLine, std::string::npos) << text;
    const int lineNumber =
        static_cast<int>(std::count(text.begin(), text.begin() + seedLine, '\n')) + 2;
    std::string broken = text;
    broken.replace(seedLine, 8, "\n# seed x");
    dir_.write("bad.txt", broken);
    GameRun r = run("--play-input " + path("bad.txt") + " --report " + path("never.json"));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(r.output.rfind("vantry-golf: " + path("bad.txt") + ":" + std::to_string(lineNumber) +
                                 ": header seed: ",
                             0),
              0u)
        << r.output;
    EXPECT_FALSE(fs::exists(dir_ / "never.json"));
}

// A script without a header plays as it always did: in the player's data folder, with no
// replay section.
TEST_F(ReplayRun, AScriptWithoutAHeaderPlaysAsBefore) {
    dir_.write("old.txt", "# an old script\n0 pointer 10 20\n2 press\n4 release\n");
    GameRun r = run("--frames 10 --pref Kept=5 --play-input " + path("old.txt") + " --report " +
                    path("o.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json j = report("o.json");
    EXPECT_FALSE(j.contains("replay")) << j.dump();
    EXPECT_EQ(j["frame"], 10);
    EXPECT_TRUE(fs::exists(dir_ / "xdg" / "vantry-golf" / "prefs.sqlite3"));
}

}  // namespace
