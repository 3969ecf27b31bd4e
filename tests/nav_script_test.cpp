// The remote and the pads on every panel, on the real binary: from each panel's default button
// the arrows reach every button, confirm presses it (the same relay as a click), and the back
// key presses the panel's way back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class NavScript : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantry-nav-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the script headless on a fresh data folder (the tutorial passed), quitting at
    // `quitAt`; the exit status.
    int run(const std::string& size, const std::string& script, int quitAt,
            const std::string& extra = "") {
        fs::remove_all(dir_ / "data");
        fs::remove(dir_ / "a.json");
        fs::remove(dir_ / "b.json");
        std::ofstream(dir_ / "s.txt") << script << quitAt << " quit\n";
        // A share goes to a pictures folder of the test's own, never the user's.
        const std::string command = "XDG_PICTURES_DIR='" + path("pictures") + "' '" +
                                    std::string(VANTRY_GAME_BINARY) +
                                    "' --headless --size " + size + " --data-dir '" +
                                    path("data") + "' --pref IsTutorialPassed=1 " + extra +
                                    " --play-input '" + path("s.txt") + "' > '" +
                                    path("out.txt") + "' 2>&1";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    json report_(const std::string& name) const { return report(name); }
    json report(const std::string& name) const {
        std::ifstream in(dir_ / name);
        if (!in)
            return nullptr;
        std::stringstream ss;
        ss << in.rdbuf();
        return json::parse(ss.str(), nullptr, false);
    }

    fs::path dir_;
};

// Lines that press and release a key (or a pad's button: "pad 1 A") from `frame` on, three
// frames apart; `frame` ends after them.
std::string keyLines(const std::vector<std::string>& keys, int& frame) {
    std::string out;
    for (const std::string& k : keys) {
        const bool pad = k.rfind("pad ", 0) == 0;
        const std::string name = pad ? k : "key " + k;
        out += std::to_string(frame) + " " + name + " down\n" + std::to_string(frame + 1) + " " +
               name + " up\n";
        frame += 3;
    }
    return out;
}

const char* const kGameOver = "5 key Return down\n6 key Return up\n20 key Escape down\n"
                              "21 key Escape up\n";
// The gift is offered on that game over.
const char* const kGiftDue = "--pref GameOverCountSum=5 --pref GiftCount=0";

std::size_t count(const json& r, const char* list) { return r["services"][list].size(); }

struct Case {
    std::string opener;                 // script lines that show the panel by frame 30
    std::string extra;                  // command-line options
    std::string button;                 // nav.current once there
    std::vector<std::string> arrows;    // from the default button
    int wait;                           // frames from the confirm to the second report
    std::function<void(const json& before, const json& after)> pressed;
};

TEST_F(NavScript, ArrowsReachEveryButtonAndConfirmPressesIt) {
    auto state = [](const char* s) {
        return [s](const json&, const json& b) { EXPECT_EQ(b["menu"]["state"], s); };
    };
    auto overlay = [](const char* view) {
        return [view](const json&, const json& b) {
            EXPECT_EQ(b["services"]["overlay"]["view"], view);
            EXPECT_EQ(b["nav"]["panel"], "PanelSocial");
            EXPECT_EQ(b["nav"]["current"], "PanelSocial/Card/BtnClose");
        };
    };
    // Over a game over, as the game opens them: during play confirm is also the shot.
    const std::string over = kGameOver;
    const std::string gift = over + "30 trigger MenuTestEvent.Gift\n";
    const std::string coins = over + "30 trigger MenuTestEvent.EarnCoins 25\n";
    const std::string rate = over + "30 trigger MenuTestEvent.RateUs\n";
    const std::string revive = over + "30 trigger MenuTestEvent.RewardedVideo\n";
    const std::vector<Case> cases = {
        {kGameOver, kGiftDue, "PanelGameOver/Card/BtnRestart", {}, 5,
         [](const json&, const json& b) { EXPECT_EQ(b["game"]["state"], "Playing"); }},
        {kGameOver, kGiftDue, "PanelGameOver/BtnGift", {"Up"}, 5, state("Gift")},
        {kGameOver, kGiftDue, "PanelGameOver/BtnThemes", {"Up", "Right"}, 5, state("ThemeShow")},
        {kGameOver, kGiftDue, "PanelGameOver/BtnSound", {"Up", "Down"}, 5,
         [](const json& a, const json& b) {
             EXPECT_EQ(a["prefs"]["IsSoundOn"], 1);
             EXPECT_EQ(b["prefs"]["IsSoundOn"], 0);
         }},
        {kGameOver, kGiftDue, "PanelGameOver/BtnLike", {"Down", "Left"}, 5,
         [](const json& a, const json& b) { EXPECT_EQ(count(b, "urls"), count(a, "urls") + 1); }},
        {kGameOver, kGiftDue, "PanelGameOver/BtnShare", {"Down"}, 60,
         [](const json& a, const json& b) {
             EXPECT_EQ(count(b, "shares"), count(a, "shares") + 1);
         }},
        {kGameOver, kGiftDue, "PanelGameOver/BtnLeaderboard", {"Right"}, 5,
         overlay("Leaderboard")},
        {kGameOver, kGiftDue, "PanelGameOver/BtnAchievements", {"Right", "Right"}, 5,
         overlay("Achievements")},
        {kGameOver, "", "PanelGameOver/BtnExit", {"Up", "Down"}, 5,
         [](const json&, const json& b) {
             // The exit relay quits on a second press; one press leaves the screen up.
             EXPECT_EQ(b["menu"]["state"], "GameOver");
         }},
        {gift, "", "PanelGift/Gift", {}, 240, state("EarnCoins")},
        {gift, "", "PanelGift/BtnBack", {"Up"}, 5, state("GameOver")},
        {coins, "", "PanelCoinsEarned/Card/BtnCollect", {}, 5,
         [](const json& a, const json& b) {
             EXPECT_EQ(b["menu"]["state"], "GameOver");
             EXPECT_EQ(b["prefs"].value("CoinsCount", 0), a["prefs"].value("CoinsCount", 0) + 25);
         }},
        {rate, "", "PanelRateUs/Card/BtnRateUsYes", {}, 5,
         [](const json& a, const json& b) {
             EXPECT_EQ(b["menu"]["state"], "GameOver");
             EXPECT_EQ(count(b, "urls"), count(a, "urls") + 1);
         }},
        {rate, "", "PanelRateUs/Card/BtnRateUsNo", {"Right"}, 5,
         [](const json& a, const json& b) {
             EXPECT_EQ(b["menu"]["state"], "GameOver");
             EXPECT_EQ(count(b, "urls"), count(a, "urls"));
         }},
        {revive, "", "PanelReviveVideo/Card/BtnRewVideoOK", {}, 5,
         [](const json& a, const json& b) {
             EXPECT_EQ(b["services"]["rewardedVideos"].get<int>(),
                       a["services"]["rewardedVideos"].get<int>() + 1);
         }},
        {revive, "", "PanelReviveVideo/Card/BtnRewVideoClose", {"Right"}, 5, state("GameOver")},
        // Over the game-over screen the overlay's close is the only button; the arrows leave
        // the screen beneath alone.
        {kGameOver + std::string("40 key Right down\n41 key Right up\n43 key Return down\n"
                                 "44 key Return up\n"),
         "", "PanelSocial/Card/BtnClose", {"Left", "Down"}, 5,
         [](const json&, const json& b) {
             EXPECT_EQ(b["services"]["overlay"], nullptr);
             EXPECT_EQ(b["menu"]["state"], "GameOver");
             EXPECT_EQ(b["nav"]["current"], "PanelGameOver/BtnLeaderboard");
         }},
    };
    for (const char* size : {"960x640", "1920x1080"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(size) + " " + c.button);
            int frame = 50;
            std::string script = c.opener + keyLines(c.arrows, frame);
            script += std::to_string(frame) + " report " + path("a.json") + "\n";
            frame += 2;
            script += keyLines({"Return"}, frame);
            frame += c.wait;
            script += std::to_string(frame) + " report " + path("b.json") + "\n";
            ASSERT_EQ(run(size, script, frame + 1, c.extra), 0);
            const json a = report("a.json");
            const json b = report("b.json");
            ASSERT_TRUE(a.is_object() && b.is_object());
            EXPECT_EQ(a["nav"]["current"], c.button) << a["nav"].dump();
            EXPECT_EQ(a["nav"]["pointerShown"], true);
            EXPECT_EQ(a["log"]["errors"].size(), 0u) << a["log"].dump();
            c.pressed(a, b);
        }
    }
}

// The title screen has no way back: its back key asks for the double-back exit, so the first
// back shows the toast and a second one within the window ends the game.
TEST_F(NavScript, BackTwiceOnTheTitleScreenLeavesTheGame) {
    const std::string script = "30 key Escape down\n31 key Escape up\n40 report " +
                               path("a.json") + "\n60 pad 1 connect\n61 pad 1 B down\n"
                               "62 pad 1 B up\n";
    ASSERT_EQ(run("960x640", script, 200, "--report '" + path("end.json") + "'"), 0);
    const json first = report("a.json");
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["game"]["state"], "TapToStart") << "the back is not a tap";
    EXPECT_EQ(first["nav"]["toast"], "再次按下返回键退出游戏");
    const json end = report("end.json");
    ASSERT_TRUE(end.is_object());
    EXPECT_EQ(end["frame"], 62) << "the second back, by pad, quits after its frame";
    EXPECT_EQ(end["log"]["errors"].size(), 0u) << end["log"].dump();
}

// The back key on each panel presses its way back, by keyboard and by pad.
TEST_F(NavScript, BackPressesEachPanelsWayBack) {
    struct Back {
        std::string what;
        std::string opener;
        std::string key;
        std::function<void(const json& after)> check;
    };
    const std::string over = kGameOver;
    auto gameOver = [](const json& r) { EXPECT_EQ(r["menu"]["state"], "GameOver"); };
    const std::vector<Back> cases = {
        {"play: the give-up button", "0 pad 1 connect\n5 pad 1 A down\n6 pad 1 A up\n", "pad 1 B",
         gameOver},
        {"gift: its back button", over + "30 trigger MenuTestEvent.Gift\n", "Escape", gameOver},
        {"rate us: no", over + "30 trigger MenuTestEvent.RateUs\n", "pad 1 B",
         [](const json& r) {
             EXPECT_EQ(r["menu"]["state"], "GameOver");
             EXPECT_EQ(r["services"]["urls"].size(), 0u);
         }},
        {"revive: close", over + "30 trigger MenuTestEvent.RewardedVideo\n", "S", gameOver},
        {"shop: back", over + "30 trigger MenuTestEvent.ThemeShow\n", "Escape", gameOver},
        // The overlay's close, and only that: the screen beneath does not take the key (its
        // back is the exit, which would quit on a second press).
        {"social overlay: close",
         over + "30 key Right down\n31 key Right up\n33 key Return down\n34 key Return up\n"
                "40 key Escape down\n41 key Escape up\n",
         "Escape",
         [](const json& r) {
             EXPECT_EQ(r["services"]["overlay"], nullptr);
             EXPECT_EQ(r["menu"]["state"], "GameOver");
         }},
    };
    for (const Back& c : cases) {
        SCOPED_TRACE(c.what);
        int frame = 50;
        const bool pad = c.key.rfind("pad", 0) == 0;
        std::string script =
            (pad && c.opener.find("connect") == std::string::npos ? "0 pad 1 connect\n" : "") +
            c.opener;
        script += keyLines({c.key}, frame);
        script += std::to_string(frame + 5) + " report " + path("b.json") + "\n";
        ASSERT_EQ(run("960x640", script, frame + 6), 0);
        const json b = report("b.json");
        ASSERT_TRUE(b.is_object()) << "the run ended early";
        c.check(b);
    }
}

// A whole game with the keyboard alone and with a pad alone: tap to start, three holes with
// confirm as the shot, a give-up by back, every game-over button, a purchase in the shop, a
// restart, and the exit by two backs (the exit button's relay: the second press quits).
TEST_F(NavScript, AWholeGameByKeyboardAloneAndByPadAlone) {
    struct Device {
        std::string name, connect, confirm, back, up, down, left, right;
    };
    const std::vector<Device> devices = {
        {"keyboard", "", "Return", "Escape", "Up", "Down", "Left", "Right"},
        {"pad", "0 pad 1 connect\n", "pad 1 A", "pad 1 B", "pad 1 DpadUp", "pad 1 DpadDown",
         "pad 1 DpadLeft", "pad 1 DpadRight"},
    };
    for (const Device& d : devices) {
        SCOPED_TRACE(d.name);
        const std::string hit = d.confirm.rfind("pad", 0) == 0 ? d.confirm : "key " + d.confirm;
        auto at = [](int frame, const std::string& what) {
            return std::to_string(frame) + " " + what + "\n";
        };
        std::string s = d.connect;
        // The course of seed 1 at 960x640 holed by presses and releases at these frames.
        const int shots[][2] = {{13, 18}, {48, 87}, {405, 438}, {754, 781}};
        for (const auto& shot : shots)
            s += at(shot[0], hit + " down") + at(shot[1], hit + " up");
        auto report = [&](int frame, const char* name) {
            s += at(frame, "report " + path(name));
        };
        report(1060, "holes.json");
        int f = 1070;
        auto keys = [&](const std::vector<std::string>& k) { s += keyLines(k, f); };
        keys({d.back});  // give up
        report(f + 2, "over.json");
        f += 10;
        keys({d.down, d.left, d.left, d.confirm});  // sound
        keys({d.right, d.confirm});                 // like
        keys({d.right, d.confirm});                 // share
        f += 60;
        report(f, "shared.json");
        f += 2;
        keys({d.right, d.confirm});  // leaderboard
        report(f, "board.json");
        f += 2;
        keys({d.back, d.right, d.confirm});  // closed by back; achievements
        report(f, "achievements.json");
        f += 2;
        keys({d.confirm, d.up, d.up, d.confirm});  // closed by its button; themes
        keys({d.right, d.confirm});                 // buy the second theme
        report(f, "shop.json");
        f += 2;
        keys({d.back, d.confirm});  // out of the shop; restart
        report(f + 2, "restart.json");
        f += 10;
        keys({d.back});  // give up
        report(f, "over2.json");
        f += 2;
        keys({d.back});
        report(f, "toast.json");  // the first back: the press-back-again toast
        keys({d.back});
        const int quitFrame = f - 3;
        report(f + 10, "never.json");
        ASSERT_EQ(run("960x640", s, f + 20,
                      "--pref CoinsCount=500 --report '" + path("end.json") + "'"),
                  0);
        const json holes = report_("holes.json");
        EXPECT_EQ(holes["game"]["state"], "Playing");
        EXPECT_EQ(holes["game"]["levelScore"], 4) << "three holes";
        const json over = report_("over.json");
        EXPECT_EQ(over["menu"]["state"], "GameOver");
        EXPECT_EQ(over["nav"]["current"], "PanelGameOver/Card/BtnRestart");
        EXPECT_EQ(over["nav"]["pointerShown"], true);
        const json shared = report_("shared.json");
        EXPECT_EQ(shared["prefs"]["IsSoundOn"], 0);
        EXPECT_EQ(shared["services"]["urls"].size(), 1u);
        EXPECT_EQ(shared["services"]["shares"].size(), 1u);
        EXPECT_EQ(report_("board.json")["services"]["overlay"]["view"], "Leaderboard");
        EXPECT_EQ(report_("achievements.json")["services"]["overlay"]["view"], "Achievements");
        const json shop = report_("shop.json");
        EXPECT_EQ(shop["menu"]["state"], "ThemeShow");
        EXPECT_EQ(shop["themes"]["unlocked"].size(), 2u) << shop["themes"].dump();
        EXPECT_LT(shop["prefs"]["CoinsCount"].get<int>(), 500);
        const json restart = report_("restart.json");
        EXPECT_EQ(restart["game"]["state"], "Playing");
        EXPECT_EQ(restart["game"]["levelScore"], 1);
        EXPECT_EQ(report_("over2.json")["menu"]["state"], "GameOver");
        EXPECT_EQ(report_("toast.json")["nav"]["toast"], "再次按下返回键退出游戏");
        const json end = report_("end.json");
        EXPECT_EQ(end["frame"], quitFrame + 1) << "the second back quits";
        EXPECT_EQ(end["prefs"]["GameOverCountSum"], 2);
        EXPECT_FALSE(fs::exists(dir_ / "never.json"));
        EXPECT_EQ(end["log"]["errors"].size(), 0u) << end["log"].dump();
    }
}

}  // namespace
