// The menus driven the way a player drives them: input scripts click the buttons the run report
// lists, at the centres of their reported rectangles, on the real binary.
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

const char* const kPastTutorial = "--pref IsTutorialPassed=1 ";

class MenuScript : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantry-menu-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the game headless on a fresh data folder with the script, which ends the run on
    // the frame after its last line; the status. The player has passed the first-run tutorial
    // unless `fresh`.
    int run(const std::string& size, const std::string& script, const std::string& extra = "",
            bool fresh = false) {
        fs::remove_all(dir_ / "data");
        std::istringstream lines(script);
        std::string line;
        int last = 0;
        while (std::getline(lines, line))
            last = std::max(last, std::atoi(line.c_str()));
        std::ofstream(dir_ / "s.txt") << script << last + 1 << " quit\n";
        const std::string command = std::string("'") + VANTRY_GAME_BINARY + "' --headless --size " +
                                    size + " --data-dir '" + path("data") + "' --play-input '" +
                                    path("s.txt") + "' " + (fresh ? "" : kPastTutorial) + extra +
                                    " > '" + path("out.txt") +
                                    "' 2>&1";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    nlohmann::json report(const std::string& name) const {
        std::ifstream in(dir_ / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str(), nullptr, false);
    }

    fs::path dir_;
};

// The button of that name in a report's menu section; null when it is not shown.
nlohmann::json button(const nlohmann::json& r, const std::string& name) {
    for (const nlohmann::json& b : r["menu"]["buttons"]) {
        if (b["name"] == name)
            return b;
    }
    return nullptr;
}

// Script lines that click the centre of a reported button.
std::string clickLines(const nlohmann::json& b, int frame) {
    const auto& r = b["rect"];
    const int x = r[0].get<int>() + r[2].get<int>() / 2;
    const int y = r[1].get<int>() + r[3].get<int>() / 2;
    return std::to_string(frame) + " pointer " + std::to_string(x) + " " + std::to_string(y) +
           "\n" + std::to_string(frame + 1) + " press\n" + std::to_string(frame + 2) +
           " release\n";
}

TEST_F(MenuScript, GiveUpAndRestartByClickingTheReportedButtons) {
    for (const char* size : {"960x640", "1280x720"}) {
        SCOPED_TRACE(size);
        // Tap to start, then look at the HUD.
        std::string script = "5 press\n6 release\n30 report " + path("a.json") + "\n";
        ASSERT_EQ(run(size, script), 0);
        const nlohmann::json a = report("a.json");
        EXPECT_EQ(a["game"]["state"], "Playing");
        EXPECT_EQ(a["menu"]["state"], "InGameTimer");
        const nlohmann::json close = button(a, "PanelInGame/BtnClose");
        ASSERT_FALSE(close.is_null()) << a["menu"].dump();
        EXPECT_EQ(close["relay"], "MenuEvent.BtnClose");

        // Click the give-up button where the report says it is.
        script += clickLines(close, 40) + "50 report " + path("b.json") + "\n";
        ASSERT_EQ(run(size, script), 0);
        const nlohmann::json b = report("b.json");
        EXPECT_EQ(b["game"]["state"], "GameOver");
        EXPECT_EQ(b["menu"]["state"], "GameOver");
        EXPECT_EQ(b["prefs"]["GameOverCountSum"], 1);
        EXPECT_TRUE(button(b, "PanelInGame/BtnClose").is_null()) << "the HUD is put away";
        const nlohmann::json again = button(b, "PanelGameOver/Card/BtnRestart");
        ASSERT_FALSE(again.is_null()) << b["menu"].dump();
        EXPECT_EQ(again["relay"], "MenuEventGameOver.BtnRestart");

        // A click beside the button does nothing; one on it starts a new run.
        const auto& r = again["rect"];
        script += "60 pointer " + std::to_string(r[0].get<int>() - 20) + " " +
                  std::to_string(r[1].get<int>() + r[3].get<int>() / 2) +
                  "\n61 press\n62 release\n" + clickLines(again, 70) + "80 report " +
                  path("c.json") + "\n";
        ASSERT_EQ(run(size, script), 0);
        const nlohmann::json c = report("c.json");
        EXPECT_EQ(c["game"]["state"], "Playing");
        EXPECT_EQ(c["game"]["levelScore"], 1);
        EXPECT_EQ(c["menu"]["state"], "InGameTimer");
        EXPECT_EQ(c["prefs"]["GameOverCountSum"], 1);
        EXPECT_TRUE(c["log"]["errors"].empty()) << c["log"].dump();
    }
}

// The HUD's video button, clicked where the report puts it: the desktop host has no video,
// so nothing is paid, and the press is the button's, not a shot.
TEST_F(MenuScript, TheInGameVideoButtonAsksForAVideoAndPaysNothingOnDesktop) {
    for (const char* size : {"960x640", "1280x720"}) {
        SCOPED_TRACE(size);
        std::string script = "5 press\n6 release\n30 report " + path("a.json") + "\n";
        ASSERT_EQ(run(size, script, "--pref CoinsCount=12"), 0);
        const nlohmann::json a = report("a.json");
        EXPECT_EQ(a["menu"]["texts"]["txtCoinsInGame"], "12") << "the stored balance at start";
        const nlohmann::json video = button(a, "PanelInGame/Button");
        ASSERT_FALSE(video.is_null()) << a["menu"].dump();
        EXPECT_EQ(video["relay"], "AdScript.ShowVideoAd");

        script += clickLines(video, 40) + "60 report " + path("b.json") + "\n";
        ASSERT_EQ(run(size, script, "--pref CoinsCount=12"), 0);
        const nlohmann::json b = report("b.json");
        EXPECT_EQ(b["prefs"]["CoinsCount"], 12);
        EXPECT_EQ(b["menu"]["texts"]["txtCoinsInGame"], "12");
        EXPECT_EQ(b["ball"]["state"], "Start") << "the press was the button's";
        EXPECT_EQ(b["game"]["state"], "Playing");
        EXPECT_TRUE(b["log"]["errors"].empty()) << b["log"].dump();
    }
}

TEST_F(MenuScript, TheRateUsPanelIsAnsweredByItsButtons) {
    std::string script = "5 press\n6 release\n20 trigger MenuTestEvent.RateUs\n30 report " +
                         path("a.json") + "\n";
    ASSERT_EQ(run("1280x720", script), 0);
    const nlohmann::json a = report("a.json");
    EXPECT_EQ(a["menu"]["state"], "RateUs");
    const nlohmann::json no = button(a, "PanelRateUs/Card/BtnRateUsNo");
    ASSERT_FALSE(no.is_null()) << a["menu"].dump();
    EXPECT_FALSE(button(a, "PanelRateUs/Card/BtnRateUsYes").is_null());
    script += clickLines(no, 40) + "50 report " + path("b.json") + "\n";
    ASSERT_EQ(run("1280x720", script), 0);
    const nlohmann::json b = report("b.json");
    EXPECT_EQ(b["menu"]["state"], "GameOver");
    const std::vector<std::string> shown = b["menu"]["shown"];
    EXPECT_NE(std::find(shown.begin(), shown.end(), "panelGameOver"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "panelRateUs"), shown.end());
}

// Every panel at the sizes the game is played at: each button lies wholly on the screen and
// no two overlap.
TEST_F(MenuScript, ButtonsStayOnScreenAndApartAtEverySize) {
    struct Panel {
        const char* open;
        const char* state;
        std::size_t buttons;
    };
    const std::vector<Panel> panels = {
        {"", "InGameTimer", 2},  // give up, coins for a video
        {"trigger GameTestEvent.GameOver", "GameOver", 8},
        {"trigger MenuTestEvent.RateUs", "RateUs", 2},
        {"trigger MenuTestEvent.RewardedVideo", "Revive4Video", 2},
        {"trigger MenuTestEvent.Gift", "Gift", 2},
        {"trigger MenuTestEvent.EarnCoins 25", "EarnCoins", 1},
        {"trigger MenuTestEvent.Tutorial", "Tutorial", 2},  // the HUD's two stay up
    };
    for (const char* size : {"960x640", "1280x720", "1920x1080", "1080x2160"}) {
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(size, "%dx%d", &w, &h), 2);
        std::string script = "5 press\n6 release\n";
        int frame = 20;
        for (std::size_t i = 0; i < panels.size(); ++i) {
            if (*panels[i].open)
                script += std::to_string(frame) + " " + panels[i].open + "\n";
            script += std::to_string(frame + 5) + " report " + path("p" + std::to_string(i)) +
                      ".json\n";
            frame += 10;
        }
        ASSERT_EQ(run(size, script), 0);
        for (std::size_t i = 0; i < panels.size(); ++i) {
            SCOPED_TRACE(std::string(size) + " " + panels[i].state);
            const nlohmann::json r = report("p" + std::to_string(i) + ".json");
            ASSERT_EQ(r["menu"]["state"], panels[i].state);
            const nlohmann::json& buttons = r["menu"]["buttons"];
            EXPECT_EQ(buttons.size(), panels[i].buttons) << buttons.dump();
            for (std::size_t j = 0; j < buttons.size(); ++j) {
                const auto& a = buttons[j]["rect"];
                EXPECT_GE(a[0].get<int>(), 0) << buttons[j].dump();
                EXPECT_GE(a[1].get<int>(), 0) << buttons[j].dump();
                EXPECT_LE(a[0].get<int>() + a[2].get<int>(), w) << buttons[j].dump();
                EXPECT_LE(a[1].get<int>() + a[3].get<int>(), h) << buttons[j].dump();
                for (std::size_t k = j + 1; k < buttons.size(); ++k) {
                    const auto& b = buttons[k]["rect"];
                    const bool apart = a[0].get<int>() + a[2].get<int>() <= b[0].get<int>() ||
                                       b[0].get<int>() + b[2].get<int>() <= a[0].get<int>() ||
                                       a[1].get<int>() + a[3].get<int>() <= b[1].get<int>() ||
                                       b[1].get<int>() + b[3].get<int>() <= a[1].get<int>();
                    EXPECT_TRUE(apart) << buttons[j].dump() << " and " << buttons[k].dump();
                }
            }
        }
    }
}

// A fresh player's first run is the tutorial, told by the report with the run's control; a
// remote's key passes it and the shot clock takes the shot.
TEST_F(MenuScript, AFreshPlayerMeetsTheTutorialOfTheRunsControl) {
    struct Case {
        const char* control;
        const char* text;
    };
    for (const Case& c : {Case{"rotate", "按住屏幕，停住箭头"}, Case{"pull", "按住小球"}}) {
        SCOPED_TRACE(c.control);
        const std::string script = "5 press\n6 release\n20 report " + path("a.json") + "\n";
        ASSERT_EQ(run("1280x720", script, std::string("--control ") + c.control, true), 0);
        const nlohmann::json a = report("a.json");
        EXPECT_EQ(a["game"]["state"], "Playing");
        EXPECT_EQ(a["menu"]["state"], "Tutorial");
        const std::vector<std::string> shown = a["menu"]["shown"];
        for (const char* name : {"panelInGame", "btnClose", "panelTutorial", "handGesture"})
            EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name;
        EXPECT_EQ(a["menu"]["texts"]["txtTutorialState"], c.text);
        // The HUD stays up under the lesson: its give-up and coins-for-a-video buttons.
        std::vector<std::string> names;
        for (const auto& button : a["menu"]["buttons"])
            names.push_back(button["name"]);
        EXPECT_EQ(names.size(), 2u) << a["menu"].dump();
        EXPECT_NE(std::find(names.begin(), names.end(), "PanelInGame/BtnClose"), names.end());
    }
    const std::string script = "5 press\n6 release\n20 key A down\n30 key A up\n40 report " +
                               path("b.json") + "\n";
    ASSERT_EQ(run("960x640", script, "", true), 0);
    const nlohmann::json b = report("b.json");
    EXPECT_EQ(b["menu"]["state"], "InGameTimer");
    EXPECT_EQ(b["ball"]["state"], "Punched") << b["ball"].dump();
    EXPECT_EQ(b["prefs"]["IsTutorialPassed"], 1) << b["prefs"].dump();
    const std::vector<std::string> shown = b["menu"]["shown"];
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "panelTutorial"), shown.end());
}

TEST_F(MenuScript, TheControlOptionOverridesTheConfiguredControl) {
    const std::string script = "5 press\n6 release\n10 report " + path("r.json") + "\n";
    ASSERT_EQ(run("960x640", script), 0);
    EXPECT_EQ(report("r.json")["game"]["ballCtrlType"], "RotateAndPower");
    ASSERT_EQ(run("960x640", script, "--control pull"), 0);
    const nlohmann::json pulled = report("r.json");
    EXPECT_EQ(pulled["game"]["ballCtrlType"], "Pull");
    // Pull play leaves the aim arrow hidden.
    EXPECT_EQ(pulled["cursor"]["state"], "NotShown");
    ASSERT_EQ(run("960x640", script, "--control rotate"), 0);
    EXPECT_EQ(report("r.json")["game"]["ballCtrlType"], "RotateAndPower");
    EXPECT_EQ(run("960x640", script, "--control sideways"), 2);
}

// Two presses of the exit button end the run cleanly: the frame loop stops, the end work
// happens as at any other end, and the status is 0.
TEST_F(MenuScript, TheExitButtonQuitsCleanly) {
    const std::string script =
        "5 press\n6 release\n10 relay MenuEvent.BtnClose\n20 relay MenuEventGameOver.BtnExit\n"
        "50 relay MenuEventGameOver.BtnExit\n500 report " + path("never.json") + "\n";
    ASSERT_EQ(run("960x640", script,
                  "--report '" + path("end.json") + "' --stats '" + path("stats.json") + "'"),
              0);
    const nlohmann::json end = report("end.json");
    EXPECT_EQ(end["frame"], 51) << "the run ends after the frame of the second press";
    EXPECT_EQ(end["game"]["state"], "GameOver");
    EXPECT_EQ(end["prefs"]["GameOverCountSum"], 1);
    EXPECT_TRUE(fs::exists(dir_ / "stats.json"));
    EXPECT_FALSE(fs::exists(dir_ / "never.json"));
}

TEST_F(MenuScript, TheShownPanelsTextWinsAFieldNameTwoRecordsShare) {
    // Both the game-over screen and the closed theme shop have a txtCoinsQTY.
    const std::string script = "5 trigger GameTestEvent.GameOver\n40 report " + path("a.json") +
                               "\n41 relay MenuEventGameOver.BtnThemeshow\n80 report " +
                               path("b.json") + "\n";
    ASSERT_EQ(run("960x640", script, "--pref CoinsCount=25"), 0);
    const nlohmann::json a = report("a.json");
    ASSERT_EQ(a["menu"]["state"], "GameOver");
    EXPECT_EQ(a["menu"]["texts"]["txtCoinsQTY"], "25") << a["menu"]["texts"].dump();
    const nlohmann::json& byRecord = a["menu"]["textsByRecord"];
    EXPECT_EQ(byRecord["MenuStateGameOver"]["txtCoinsQTY"], "25") << byRecord.dump();
    EXPECT_EQ(byRecord["MenuStateTheme"]["txtCoinsQTY"], "0") << "the closed shop's, kept apart";
    // Every text of the flat list is one record's text of the same name.
    for (auto it = a["menu"]["texts"].begin(); it != a["menu"]["texts"].end(); ++it) {
        bool found = false;
        for (const nlohmann::json& fields : byRecord)
            found = found || (fields.contains(it.key()) && fields[it.key()] == it.value());
        EXPECT_TRUE(found) << it.key();
    }

    const nlohmann::json b = report("b.json");
    ASSERT_EQ(b["menu"]["state"], "ThemeShow");
    EXPECT_EQ(b["menu"]["texts"]["txtCoinsQTY"], "25");
    EXPECT_EQ(b["menu"]["textsByRecord"]["MenuStateTheme"]["txtCoinsQTY"], "25");
}

// Each relay pressed while the panel that answers it is on screen, and what its handler does,
// as the report tells it. A relay wired to another callback, or a state that subscribed another
// handler, changes one of these.
TEST_F(MenuScript, EachRelayReachesItsOwnHandler) {
    using nlohmann::json;
    const std::string gameOver = "5 trigger GameTestEvent.GameOver\n";
    const std::string achievements = gameOver + "20 relay MenuEventGameOver.BtnAchievsShow\n";
    struct Case {
        std::string opens;  // script lines that put the answering panel on screen
        std::string relay;
        std::vector<std::pair<std::string, json>> expected;  // JSON pointer, value
    };
    const json none = json::array();
    const std::vector<Case> cases = {
        {gameOver, "MenuEventGameOver.BtnSoundOn", {{"/prefs/IsSoundOn", 0}}},
        {gameOver, "MenuEventGameOver.BtnRestart", {{"/game/state", "Playing"}}},
        {gameOver, "MenuEventGameOver.BtnThemeshow", {{"/menu/state", "ThemeShow"}}},
        {gameOver, "MenuEventGameOver.BtnCoins4RewVideo",
         {{"/services/rewardedVideos", 1}, {"/menu/state", "GameOver"}}},
        {gameOver, "MenuEventGameOver.BtnLike",
         {{"/services/urls/0/opened", true}, {"/menu/state", "GameOver"}}},
        {gameOver, "MenuEventGameOver.BtnGift", {{"/menu/state", "Gift"}}},
        {gameOver, "MenuEventGameOver.BtnShare",
         {{"/services/shares/0/text", "我打到了关卡 1 #VantryGolf 你能超过我吗？"}}},
        {gameOver, "MenuEventGameOver.BtnLeadeBoards",
         // The best level reported: the run on hole 1 that just ended keeps it at 1.
         {{"/services/scoresReported", json::array({1})},
          {"/services/overlay/view", "Leaderboard"}}},
        {gameOver, "MenuEventGameOver.BtnAchievsShow",
         {{"/services/scoresReported", none}, {"/services/overlay/view", "Achievements"}}},
        {achievements, "SocialViewEvent.BtnClose", {{"/services/overlay", nullptr}}},
        {"5 trigger MenuTestEvent.InGameTimer\n", "MenuEvent.BtnClose",
         {{"/game/state", "GameOver"}, {"/prefs/GameOverCountSum", 1}}},
        {"5 trigger MenuTestEvent.Tutorial\n", "MenuEvent.BtnClose",
         {{"/game/state", "GameOver"}, {"/prefs/GameOverCountSum", 1}}},
        {"5 trigger MenuTestEvent.Gift\n", "MenuEvent.GiftOpen",
         {{"/menu/state", "Gift"}, {"/menu/shown/3", "circleGift"}}},
        {"5 trigger MenuTestEvent.Gift\n", "MenuEvent.BtnGetCoins",
         {{"/menu/state", "GameOver"}, {"/prefs/CoinsCount", nullptr}}},
        {"5 trigger MenuTestEvent.EarnCoins 25\n", "MenuEvent.BtnGetCoins",
         {{"/menu/state", "GameOver"}, {"/prefs/CoinsCount", 25}}},
        {"5 trigger MenuTestEvent.RateUs\n", "MenuEvent.BtnRateUsYes",
         {{"/menu/state", "GameOver"},
          {"/services/urls/0/url", "market://details?id=com.vantry.golf"}}},
        {"5 trigger MenuTestEvent.RateUs\n", "MenuEvent.BtnRateUsNo",
         {{"/menu/state", "GameOver"}, {"/services/urls", none}}},
        {"5 trigger MenuTestEvent.ThemeShow\n", "MenuEvent.BtnThemeBack",
         {{"/menu/state", "GameOver"}}},
        {"5 trigger MenuTestEvent.RewardedVideo\n", "MenuEvent.BtnRewVideoOK",
         {{"/menu/state", "Revive4Video"}, {"/services/rewardedVideos", 1}}},
        {"5 trigger MenuTestEvent.RewardedVideo\n", "MenuEvent.BtnRewVideoClose",
         {{"/menu/state", "GameOver"}, {"/services/rewardedVideos", 0}}},
    };
    // Shared pictures go to this test's folder, not the player's.
    ASSERT_EQ(setenv("XDG_PICTURES_DIR", path("pictures").c_str(), 1), 0);
    const std::string end = " --report '" + path("end.json") + "'";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relay + " after " + c.opens);
        // Only the share needs drawn frames: its picture is the last one drawn.
        const bool drawn = c.relay == "MenuEventGameOver.BtnShare";
        ASSERT_EQ(run("960x640",
                      c.opens + "40 relay " + c.relay + "\n130 report " + path("r.json") + "\n",
                      drawn ? "" : "--no-draw"),
                  0);
        const json r = report("r.json");
        ASSERT_TRUE(r.is_object());
        for (const auto& [pointer, value] : c.expected) {
            const json::json_pointer at(pointer);
            EXPECT_EQ(r.contains(at) ? r[at] : json(nullptr), value) << pointer;
        }
        EXPECT_EQ(r["log"]["errors"], none);
    }
    unsetenv("XDG_PICTURES_DIR");

    // Resetting achievements does nothing: the run ends as it does without the press.
    ASSERT_EQ(run("960x640", gameOver + "40 relay MenuEventGameOver.BtnResetAchievs\n129 quit\n",
                  end),
              0);
    const json pressed = report("end.json");
    ASSERT_EQ(run("960x640", gameOver + "129 quit\n", end), 0);
    EXPECT_EQ(pressed, report("end.json"));
}

TEST_F(MenuScript, EveryRelayAndMenuTriggerIsKnownToScripts) {
    const std::string script =
        "5 relay MenuEvent.BtnClose\n6 relay MenuEvent.GiftOpen\n7 relay MenuEvent.BtnGetCoins\n"
        "8 relay MenuEvent.BtnRateUsYes\n9 relay MenuEvent.BtnRateUsNo\n"
        "10 relay MenuEvent.BtnThemeBack\n11 relay MenuEvent.BtnRewVideoOK\n"
        "12 relay MenuEvent.BtnRewVideoClose\n13 relay MenuEventGameOver.BtnSoundOn\n"
        "14 relay MenuEventGameOver.BtnThemeshow\n15 relay MenuEventGameOver.BtnCoins4RewVideo\n"
        "16 relay MenuEventGameOver.BtnLike\n17 relay MenuEventGameOver.BtnGift\n"
        "18 relay MenuEventGameOver.BtnShare\n19 relay MenuEventGameOver.BtnLeadeBoards\n"
        "20 relay MenuEventGameOver.BtnResetAchievs\n21 relay MenuEventGameOver.BtnAchievsShow\n"
        "22 relay MenuEventGameOver.BtnExit\n23 relay MenuEventGameOver.BtnRestart\n"
        "24 trigger MenuTestEvent.InGameStart\n25 trigger MenuTestEvent.InGameTimer\n"
        "26 trigger MenuTestEvent.ShowText 你好\n27 trigger MenuTestEvent.GameOver\n"
        "28 trigger MenuTestEvent.RateUs\n29 trigger MenuTestEvent.RewardedVideo\n"
        "30 trigger MenuTestEvent.EarnCoins 25\n31 trigger MenuTestEvent.Gift\n"
        "32 trigger MenuTestEvent.ThemeShow\n33 trigger MenuTestEvent.Tutorial\n40 report " +
        path("r.json") + "\n";
    ASSERT_EQ(run("960x640", script), 0);
    const nlohmann::json r = report("r.json");
    const std::vector<std::string> errors = r["log"]["errors"];
    EXPECT_TRUE(errors.empty()) << r["log"].dump();
    EXPECT_EQ(r["menu"]["state"], "Tutorial");
    // An unknown relay stops the script before the first frame.
    EXPECT_EQ(run("960x640", "5 relay MenuEvent.BtnNowhere\n"), 2);
}

// A trigger's argument is checked when the script is read, like its name: a bad one stops the
// run before the first frame with the line named.
TEST_F(MenuScript, ATriggerArgumentThatDoesNotParseRefusesTheScript) {
    struct Case {
        const char* line;
        int status;
    };
    const Case cases[] = {
        {"trigger GameTestEvent.LevelComplete maybe", 2},
        {"trigger GameTestEvent.LevelComplete truee", 2},
        {"trigger MenuTestEvent.EarnCoins 99999999999", 2},
        {"trigger MenuTestEvent.EarnCoins lots", 2},
        {"trigger MenuTestEvent.EarnCoins 12x", 2},
        {"trigger GameTestEvent.LevelComplete", 0},
        {"trigger GameTestEvent.LevelComplete False", 0},
        {"trigger MenuTestEvent.EarnCoins 2147483647", 0},
        {"trigger MenuTestEvent.EarnCoins", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run("480x320", std::string("2 relay MenuEvent.BtnClose\n5 ") + c.line + "\n"),
                  c.status);
        std::ifstream in(dir_ / "out.txt");
        std::stringstream out;
        out << in.rdbuf();
        const std::string named = path("s.txt") + ":2: trigger '";
        if (c.status == 2)
            EXPECT_NE(out.str().find(named), std::string::npos) << out.str();
        else
            EXPECT_EQ(out.str().find(named), std::string::npos) << out.str();
    }
}

// However often the cup is reported in one frame, the hole counts once.
TEST_F(MenuScript, AThousandHoleCompletionsInAFrameScoreOneHole) {
    std::string script = "1 pointer 240 200\n1 press\n2 release\n";  // past tap to start
    for (int i = 0; i < 1000; ++i)
        script += "5 trigger GameTestEvent.LevelComplete true\n";
    script += "6 report " + path("r.json") + "\n";
    ASSERT_EQ(run("480x320", script), 0);
    const nlohmann::json r = report("r.json");
    ASSERT_TRUE(r["prefs"].contains("BestLevelScore")) << r["prefs"].dump();
    EXPECT_EQ(r["prefs"]["BestLevelScore"], 2);
    EXPECT_EQ(r["game"]["levelScore"], 2) << r["game"].dump();
}

// The report names each state of the run, the one-frame WaitingToStart included (after the
// tap-to-start press, and after a restart in the same frame as the report).
TEST_F(MenuScript, TheReportNamesEveryGameState) {
    struct Step {
        const char* lines;  // the frame's commands before its report
        int frame;
        const char* state;
    };
    const Step steps[] = {
        {"", 0, "TapToStart"},
        {"1 press\n", 2, "WaitingToStart"},
        {"2 release\n", 3, "Playing"},
        {"4 relay MenuEvent.BtnClose\n", 4, "GameOver"},
        {"6 relay MenuEventGameOver.BtnRestart\n", 6, "WaitingToStart"},
        {"", 7, "Playing"},
    };
    std::string script;
    for (const Step& s : steps)
        script += std::string(s.lines) + std::to_string(s.frame) + " report " +
                  path("r" + std::to_string(s.frame) + ".json") + "\n";
    ASSERT_EQ(run("480x320", script), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        const nlohmann::json r = report("r" + std::to_string(s.frame) + ".json");
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["game"]["state"], s.state);
    }
}

}  // namespace
