// The overlay of the local social service and the report's services section, driven the way a
// player drives them: input scripts on the real binary click the buttons the run report lists.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SocialScript : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantry-social-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the game headless with the script (ending on the frame after its last line) and
    // its pictures folder in the test's folder; the status. The data folder is kept between
    // runs unless `fresh`.
    int run(const std::string& script, const std::string& extra = "",
            const std::string& size = "960x640", bool fresh = true) {
        if (fresh)
            fs::remove_all(dir_ / "data");
        std::istringstream lines(script);
        std::string line;
        int last = 0;
        while (std::getline(lines, line))
            last = std::max(last, std::atoi(line.c_str()));
        std::ofstream(dir_ / "s.txt") << script << last + 1 << " quit\n";
        const std::string command = "XDG_PICTURES_DIR='" + path("pictures") + "' '" +
                                    std::string(VANTRY_GAME_BINARY) + "' --headless --size " +
                                    size + " --data-dir '" + path("data") + "' --play-input '" +
                                    path("s.txt") + "' --pref IsTutorialPassed=1 " + extra +
                                    " > '" + path("out.txt") +
                                    "' 2>&1";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    json report(const std::string& name) const {
        std::ifstream in(dir_ / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return json::parse(ss.str(), nullptr, false);
    }

    fs::path dir_;
};

json button(const json& r, const std::string& name) {
    for (const json& b : r["menu"]["buttons"]) {
        if (b["name"] == name)
            return b;
    }
    return nullptr;
}

bool shown(const json& r, const std::string& field) {
    for (const json& s : r["menu"]["shown"]) {
        if (s == field)
            return true;
    }
    return false;
}

// Script lines that click the centre of a reported button.
std::string clickLines(const json& b, int frame) {
    const auto& r = b["rect"];
    const int x = r[0].get<int>() + r[2].get<int>() / 2;
    const int y = r[1].get<int>() + r[3].get<int>() / 2;
    return std::to_string(frame) + " pointer " + std::to_string(x) + " " + std::to_string(y) +
           "\n" + std::to_string(frame + 1) + " press\n" + std::to_string(frame + 2) +
           " release\n";
}

// Tap to start, give up: the game-over screen from frame 20 on.
const std::string kToGameOver = "5 press\n6 release\n10 relay MenuEvent.BtnClose\n";
const char* const kClose = "PanelSocial/Card/BtnClose";

// The game-over screen's two buttons open the one overlay with their own title, at every
// screen shape; while it is up the only button a click reaches is its close button.
TEST_F(SocialScript, TheGameOverButtonsOpenTheOverlayAtEveryScreenShape) {
    struct Case {
        const char* button;
        const char* view;
        const char* title;
        const char* otherTitle;
        bool listsAchievements;
    };
    const std::vector<Case> cases = {
        {"PanelGameOver/BtnLeaderboard", "Leaderboard", "socialLeaderboardTitle",
         "socialAchievementsTitle", false},
        {"PanelGameOver/BtnAchievements", "Achievements", "socialAchievementsTitle",
         "socialLeaderboardTitle", true},
    };
    for (const char* size : {"960x640", "1920x1080", "1080x2160"}) {
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(size, "%dx%d", &w, &h), 2);
        ASSERT_EQ(run(kToGameOver + "20 report " + path("over.json") + "\n", "", size), 0);
        const json over = report("over.json");
        ASSERT_EQ(over["menu"]["state"], "GameOver");
        EXPECT_TRUE(over["services"]["overlay"].is_null());
        EXPECT_FALSE(shown(over, "panelSocial"));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(size) + " " + c.button);
            const json b = button(over, c.button);
            ASSERT_FALSE(b.is_null()) << over["menu"]["buttons"].dump();
            ASSERT_EQ(run(kToGameOver + clickLines(b, 20) + "30 report " + path("open.json") +
                              "\n",
                          "", size),
                      0);
            const json open = report("open.json");
            EXPECT_EQ(open["menu"]["state"], "GameOver") << "the overlay is not a menu state";
            ASSERT_FALSE(open["services"]["overlay"].is_null()) << open["services"].dump();
            EXPECT_EQ(open["services"]["overlay"]["view"], c.view);
            EXPECT_TRUE(shown(open, "panelSocial"));
            EXPECT_TRUE(shown(open, c.title));
            EXPECT_FALSE(shown(open, c.otherTitle));
            EXPECT_TRUE(shown(open, "panelGameOver")) << "the screen stays beneath";
            // The achievements screen: one row per authored achievement, with its title, in
            // the authored order. The leaderboard's: its best score, without the list.
            const json& rows = open["services"]["overlay"]["rows"];
            // The run ended on hole 1, so the stored best is 1 (never below the run just
            // played); the leaderboard button reports it before the view opens, the
            // achievements button reports no score, so the service holds none yet.
            EXPECT_EQ(open["menu"]["texts"]["txtSocialBest"], c.listsAchievements ? "0" : "1");
            if (c.listsAchievements) {
                ASSERT_EQ(rows.size(), 6u) << rows.dump();
                EXPECT_EQ(rows[0]["title"], "打到关卡 10");
                EXPECT_EQ(rows[5]["title"], "得 1000 分");
            } else {
                EXPECT_TRUE(rows.empty()) << rows.dump();
            }
            const json& buttons = open["menu"]["buttons"];
            ASSERT_EQ(buttons.size(), 1u) << buttons.dump();
            EXPECT_EQ(buttons[0]["name"], kClose);
            EXPECT_EQ(buttons[0]["relay"], "SocialViewEvent.BtnClose");
            const auto& r = buttons[0]["rect"];
            EXPECT_GE(r[0].get<int>(), 0);
            EXPECT_GE(r[1].get<int>(), 0);
            EXPECT_LE(r[0].get<int>() + r[2].get<int>(), w);
            EXPECT_LE(r[1].get<int>() + r[3].get<int>(), h);
            EXPECT_TRUE(open["log"]["errors"].empty()) << open["log"].dump();
        }
    }
}

// Closed by a click on its close button where the report puts it, by that button's relay, by
// Escape (also Android's back key and a pad's B), and when the screen beneath goes away; the game-over screen then
// takes clicks again.
TEST_F(SocialScript, ClosesByItsButtonTheBackKeyOrLeavingTheScreen) {
    const std::string open = kToGameOver + "20 relay MenuEventGameOver.BtnAchievsShow\n";
    ASSERT_EQ(run(open + "30 report " + path("open.json") + "\n"), 0);
    const json close = button(report("open.json"), kClose);
    ASSERT_FALSE(close.is_null());

    struct Case {
        const char* name;
        std::string lines;
        const char* menuState;
    };
    const std::vector<Case> cases = {
        {"its button", clickLines(close, 40), "GameOver"},
        {"the back key", "40 key Escape down\n41 key Escape up\n", "GameOver"},
        {"its relay from a script", "40 relay SocialViewEvent.BtnClose\n", "GameOver"},
        {"a restart beneath", "40 relay MenuEventGameOver.BtnRestart\n", "InGameTimer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(open + c.lines + "50 report " + path("closed.json") + "\n"), 0);
        const json closed = report("closed.json");
        EXPECT_TRUE(closed["services"]["overlay"].is_null()) << closed["services"].dump();
        EXPECT_FALSE(shown(closed, "panelSocial"));
        EXPECT_TRUE(button(closed, kClose).is_null());
        EXPECT_EQ(closed["menu"]["state"], c.menuState);
        EXPECT_TRUE(closed["log"]["errors"].empty()) << closed["log"].dump();
    }

    // After a close by the button, the game-over buttons are listed and clickable again.
    ASSERT_EQ(run(open + clickLines(close, 40) + "50 report " + path("after.json") + "\n"), 0);
    const json after = report("after.json");
    const json restart = button(after, "PanelGameOver/Card/BtnRestart");
    ASSERT_FALSE(restart.is_null()) << after["menu"]["buttons"].dump();
    ASSERT_EQ(run(open + clickLines(close, 40) + clickLines(restart, 50) + "60 report " +
                  path("again.json") + "\n"),
              0);
    EXPECT_EQ(report("again.json")["game"]["state"], "Playing");
}

// While it is up, presses on the game-over buttons beneath do nothing: no restart, no sound
// switch, no quit.
TEST_F(SocialScript, ClicksDoNotReachTheButtonsBeneath) {
    ASSERT_EQ(run(kToGameOver + "20 report " + path("over.json") + "\n"), 0);
    const json over = report("over.json");
    const json restart = button(over, "PanelGameOver/Card/BtnRestart");
    const json sound = button(over, "PanelGameOver/BtnSound");
    const json exit = button(over, "PanelGameOver/BtnExit");
    ASSERT_FALSE(restart.is_null());
    ASSERT_FALSE(sound.is_null());
    ASSERT_FALSE(exit.is_null());

    const std::string script = kToGameOver + "20 relay MenuEventGameOver.BtnLeadeBoards\n" +
                               clickLines(restart, 30) + clickLines(sound, 40) +
                               clickLines(exit, 50) + clickLines(exit, 60) + "70 report " +
                               path("r.json") + "\n";
    ASSERT_EQ(run(script), 0);
    const json r = report("r.json");
    EXPECT_EQ(r["frame"], 70) << "two exit presses would have ended the run";
    EXPECT_EQ(r["game"]["state"], "GameOver");
    EXPECT_EQ(r["menu"]["state"], "GameOver");
    EXPECT_EQ(r["prefs"]["GameOverCountSum"], 1);
    EXPECT_EQ(r["prefs"].value("IsSoundOn", 1), 1) << r["prefs"].dump();
    EXPECT_FALSE(r["services"]["overlay"].is_null());
}

// What the service stored in one run is listed in the next: the best score it kept (above the
// best level the preferences hold now) and an achievement this run's rules no longer reach.
TEST_F(SocialScript, TheOverlayListsStoredProgressAfterARestart) {
    ASSERT_EQ(run(kToGameOver + "20 relay MenuEventGameOver.BtnLeadeBoards\n",
                  "--pref BestLevelScore=12"),
              0);
    ASSERT_TRUE(fs::exists(dir_ / "data" / "social.json"));

    ASSERT_EQ(run(kToGameOver + "20 relay MenuEventGameOver.BtnAchievsShow\n30 report " +
                      path("r.json") + "\n",
                  "--pref BestLevelScore=3", "960x640", false),
              0);
    const json r = report("r.json");
    // 3 reaches no threshold: only the games and points achievements are reported.
    EXPECT_EQ(r["services"]["achievementsReported"], 4);
    EXPECT_EQ(r["menu"]["texts"]["txtSocialBest"], "12");
    const json& rows = r["services"]["overlay"]["rows"];
    ASSERT_EQ(rows.size(), 6u) << r["services"].dump();
    EXPECT_EQ(rows[0]["progress"], "100%");
    EXPECT_EQ(rows[1]["progress"], "0%");
    EXPECT_TRUE(r["log"]["errors"].empty()) << r["log"].dump();
}

// The games-played and points rows move with the player's counters: this run's game over makes
// 25 games and 500 points, and a long career fills them.
TEST_F(SocialScript, TheGamesAndPointsRowsShowTheCounters) {
    struct Case {
        const char* prefs;
        std::vector<std::string> progress;  // 50, 125 and 300 games, 1000 points
    };
    const std::vector<Case> cases = {
        {"--pref GameOverCountSum=24 --pref TotalPoints=499", {"50%", "20%", "8%", "50%"}},
        {"--pref GameOverCountSum=400 --pref TotalPoints=5000", {"100%", "100%", "100%", "100%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefs);
        ASSERT_EQ(run(kToGameOver + "20 relay MenuEventGameOver.BtnAchievsShow\n30 report " +
                          path("r.json") + "\n",
                      c.prefs),
                  0);
        const json r = report("r.json");
        const json& rows = r["services"]["overlay"]["rows"];
        ASSERT_EQ(rows.size(), 6u) << r["services"].dump();
        for (std::size_t i = 0; i < c.progress.size(); ++i)
            EXPECT_EQ(rows[i + 2]["progress"], c.progress[i]) << rows[i + 2]["title"];
        EXPECT_TRUE(r["log"]["errors"].empty()) << r["log"].dump();
    }
}

// The services section counts what reached each service, whoever asked.
TEST_F(SocialScript, TheServicesSectionCountsWhatReachedEachService) {
    struct Case {
        const char* name;
        std::string script;
        std::string extra;
        int interstitials;
        int rewardedVideos;
        std::vector<int> scores;
        int achievements;
        std::size_t shares;
        std::vector<std::string> urls;
        // The game-over screen keeps a bottom banner up while it is shown.
        bool banner = true;
    };
    const std::vector<Case> cases = {
        {"nothing asked", "5 press\n6 release\n", "", 0, 0, {}, 0, 0, {}, false},
        // The fourth game over of the run reaches the interstitial interval (3).
        {"the facade after game overs",
         kToGameOver + "20 relay MenuEventGameOver.BtnRestart\n30 relay MenuEvent.BtnClose\n"
                       "40 relay MenuEventGameOver.BtnRestart\n50 relay MenuEvent.BtnClose\n"
                       "60 relay MenuEventGameOver.BtnRestart\n70 relay MenuEvent.BtnClose\n",
         "", 1, 0, {}, 0, 0, {}},
        // A completed hole: the next hole's start asks the bridge itself.
        {"the start of a new hole", "5 press\n6 release\n20 trigger GameTestEvent.LevelComplete true\n",
         "", 1, 0, {}, 0, 0, {}, false},
        {"videos from the game over and the revive panel",
         kToGameOver + "20 relay MenuEventGameOver.BtnCoins4RewVideo\n"
                       "30 trigger MenuTestEvent.RewardedVideo\n40 relay MenuEvent.BtnRewVideoOK\n",
         "", 0, 2, {}, 0, 0, {}, false},
        {"the leaderboard with one threshold reached",
         kToGameOver + "20 relay MenuEventGameOver.BtnLeadeBoards\n", "--pref BestLevelScore=12",
         0, 0, {12}, 5, 0, {}},
        // Each report also tells the three games achievements and the points one (1 game, 1
        // point so far).
        {"the leaderboard twice with both reached",
         kToGameOver + "20 relay MenuEventGameOver.BtnLeadeBoards\n"
                       "30 relay MenuEventGameOver.BtnLeadeBoards\n",
         "--pref BestLevelScore=30", 0, 0, {30, 30}, 12, 0, {}},
        {"the achievements report no score", kToGameOver + "20 relay MenuEventGameOver.BtnAchievsShow\n",
         "--pref BestLevelScore=10", 0, 0, {}, 5, 0, {}},
        {"the like link", kToGameOver + "20 relay MenuEventGameOver.BtnLike\n", "", 0, 0, {}, 0, 0,
         {"https://play.google.com/store/apps/details?id=com.vantry.golf"}},
        {"the rate page after the like link",
         kToGameOver + "20 relay MenuEventGameOver.BtnLike\n30 trigger MenuTestEvent.RateUs\n"
                       "40 relay MenuEvent.BtnRateUsYes\n",
         "", 0, 0, {}, 0, 0,
         {"https://play.google.com/store/apps/details?id=com.vantry.golf",
          "market://details?id=com.vantry.golf"}},
        {"a share", kToGameOver + "20 relay MenuEventGameOver.BtnShare\n", "", 0, 0, {}, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_ / "pictures");
        // Undrawn frames: the counts do not depend on drawing (a share's screenshot is drawn).
        ASSERT_EQ(run(c.script + "200 report " + path("r.json") + "\n", c.extra + " --no-draw"),
                  0);
        const json r = report("r.json");
        const json& s = r["services"];
        ASSERT_TRUE(s.is_object()) << r.dump();
        EXPECT_EQ(s["interstitials"], c.interstitials);
        EXPECT_EQ(s["rewardedVideos"], c.rewardedVideos);
        EXPECT_EQ(s["banner"], c.banner);
        EXPECT_EQ(s["scoresReported"], json(c.scores));
        EXPECT_EQ(s["achievementsReported"], c.achievements);
        ASSERT_EQ(s["shares"].size(), c.shares) << s.dump();
        for (const json& share : s["shares"]) {
            const std::string where = share["path"];
            EXPECT_EQ(where, path("pictures") + "/Vantry Golf/vantry-golf-0001.png");
            EXPECT_TRUE(fs::exists(where));
            EXPECT_EQ(share["text"], "我打到了关卡 1 #VantryGolf 你能超过我吗？");
        }
        ASSERT_EQ(s["urls"].size(), c.urls.size()) << s.dump();
        for (std::size_t i = 0; i < c.urls.size(); ++i) {
            EXPECT_EQ(s["urls"][i]["url"], c.urls[i]);
            // A headless run starts no browser; the link counts as handed over.
            EXPECT_EQ(s["urls"][i]["opened"], true);
        }
    }
}

}  // namespace
