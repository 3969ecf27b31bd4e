// The attract mode: when its demo starts, that it never reaches the player's store or
// services, and that any input brings back a fresh tap-to-start screen and does nothing else.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/autoplay_input.h"
#include "engine/app/engine.h"
#include "engine/app/run_report.h"
#include "engine/app/command_hooks.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/headless_screen.h"
#include "game/flow/attract_mode.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/menus/menu_handler.h"
#include "game/services/ads_ctrl.h"
#include "game/services/host_ad_bridge.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/prefs_center.h"
#include "game/services/service_log.h"
#include "game/services/service_sandbox.h"
#include "game/services/share_ctrl.h"
#include "game/services/share_target.h"
#include "game/services/social_service.h"
#include "game/services/url_opener.h"
#include "scripted_ad_bridge.h"
#include "temp_folder.h"

namespace {

using namespace Vantry;
namespace fs = std::filesystem;

// --- When the demo starts -------------------------------------------------------------------

TEST(AttractMode, TheDemoStartsAfterTheIdleTimeCountedOnlyOverInputFreeFramesOnTapToStart) {
    struct Case {
        const char* name;
        std::vector<int> inputFrames;       // frames whose start brought the player's input
        // The loop reads only the last entry, so the frames from 0 up to it count as another
        // screen and {0, 10, 39} means frames 0 to 39.
        std::vector<int> offTapToStart;     // frames spent on another screen
        int expectedStart;                  // the frame whose start opens the demo
    };
    // A second is 60 ticks and the demo opens at the start of the next frame: ticks 0 to 59 give
    // frame 60. A frame with input does not count, so input at frame 30 leaves ticks 31 to 90 and
    // gives 91, and input at 60 leaves 61 to 120 and gives 121. With another screen up to frame
    // 39, ticks 40 to 99 give 100.
    const Case cases[] = {
        {"a second of idle at 60 frames a second", {}, {}, 60},
        {"input at frame 30 starts the count again", {30}, {}, 91},
        {"input in the frame the demo was due", {60}, {}, 121},
        {"another screen until frame 39", {}, {0, 10, 39}, 100},
    };
    const double dt = 1.0 / 60.0;
    for (const Case& c : cases) {
        AttractMode attract(1.0);
        // Stays -1 if no demo starts within 400 frames, which matches none of the expected frames
        // and so fails the case.
        int started = -1;
        for (int frame = 0; frame < 400 && started < 0; ++frame) {
            const bool input = std::count(c.inputFrames.begin(), c.inputFrames.end(), frame) > 0;
            // The input is shown before the tick, as in the game's own frame. That is why input in
            // the very frame the demo was due (60 in the third case) still holds it back.
            if (attract.BeforeFrame(input) == AttractMode::Change::StartDemo) {
                started = frame;
                break;
            }
            // A frame counted off the tap-to-start screen: every frame up to the last listed.
            const bool off = !c.offTapToStart.empty() && frame <= c.offTapToStart.back();
            attract.AfterTick(static_cast<float>(dt), !off);
        }
        EXPECT_EQ(started, c.expectedStart) << c.name;
    }
}

// The player's values are chosen to differ from what the demo should hold: 9 sessions become 1,
// while the 25 coins and the best score of 7 must not appear at all. Sound is switched off so that
// a copied setting can be told from one left at on.
TEST(AttractMode, TheDemosStoreHoldsOnlyWhatItShowsOfThePlayer) {
    engine::PrefStore player = engine::PrefStore::inMemory();
    player.setInt(PrefsCenter::kCoinsCount, 25);
    player.setInt(PrefsCenter::kLvlBestScore, 7);
    player.setInt(PrefsCenter::kIsSoundOn, 0);
    player.setString(PrefsCenter::kCurrentTheme, "desert");
    player.setInt(PrefsCenter::ThemeUnlockKey("desert"), 1);
    player.setInt(PrefsCenter::kSessions, 9);
    AttractMode attract(1.0);
    engine::PrefStore& demo = attract.OpenDemo(player);
    EXPECT_TRUE(attract.Running());
    EXPECT_TRUE(ServiceSandbox::Active());
    // Integers and strings are both turned into text, so a single map comparison covers the values
    // and also fails on a key too many or too few.
    std::map<std::string, std::string> seen;
    for (const auto& e : demo.entries())
        seen[e.key] = e.isInt ? std::to_string(e.intValue) : e.stringValue;
    const std::map<std::string, std::string> expected = {
        {"CurrentTheme", "desert"}, {"IsThemeUnlockdesert", "1"}, {"IsSoundOn", "0"},
        {"IsTutorialPassed", "1"},  {"Sessions", "1"},           {"IsRateUsShowed", "1"}};
    EXPECT_EQ(seen, expected);
    // Opening and closing the demo also opens and closes the service sandbox, so the two flags are
    // checked together on both sides of this call.
    attract.CloseDemo();
    EXPECT_FALSE(attract.Running());
    EXPECT_FALSE(ServiceSandbox::Active());
}

// --- The sandbox ---------------------------------------------------------------------------

class RecordingSocial final : public SocialService {
  public:
    // Signs in and answers before returning, so a caller has its result without a later frame. The
    // answer may be empty and is checked first.
    void Authenticate(Answer answer) override {
        ++calls;
        signedIn = true;
        if (answer)
            answer(true);
    }
    // The plain queries (this one, BestScore and Progress) leave the count alone: only requests
    // that ask the service to do something add to calls.
    bool IsAuthenticated() const override { return signedIn; }
    void ReportScore(std::int64_t, const std::string&, Answer) override { ++calls; }
    void ReportProgress(const std::string&, double, Answer) override { ++calls; }
    void ShowAchievementsUI() override { ++calls; }
    void ShowLeaderboardUI(const std::string&) override { ++calls; }
    std::int64_t BestScore(const std::string&) const override { return 0; }
    double Progress(const std::string&) const override { return 0.0; }
    int calls = 0;
    bool signedIn = false;
};

class RecordingTarget final : public ShareTarget {
  public:
    // Hands the given image path back as its result and counts the call; nothing is written or
    // sent.
    std::optional<std::string> Share(const std::string&, const std::string& imagePath,
                                     const std::string&) override {
        ++calls;
        return imagePath;
    }
    int calls = 0;
};

class RecordingOpener final : public UrlOpener {
  public:
    std::string OpenUrl(const std::string&) override {
        ++calls;
        return "";
    }
    int calls = 0;
};

// Everything the ServiceLog counts, as one comparable value.
std::string logged() {
    // Lists are reduced to their sizes, so two results differ when an entry was added, but not
    // when one was replaced by another. The callers compare a before and an after, which makes the
    // starting values unimportant.
    const ServiceLog& log = ServiceLog::Instance();
    std::ostringstream out;
    out << log.interstitials << ' ' << log.rewardedVideos << ' ' << log.banner << ' '
        << log.scoresReported.size() << ' ' << log.achievementsReported << ' '
        << log.shares.size() << ' ' << log.urls.size();
    return out.str();
}

class ServiceSandboxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ServiceLog::Reset();
        engine::Log::clear();
        HostAdBridge::SetCurrent(bridge_);
        LeaderBoardCtrl::SetService(social_);
        ShareCtrl::SetTarget(target_);
        UrlOpener::SetCurrent(opener_);
        PrefsCenter::Attach(store_);
        // Has to follow Attach, since the score is written to the attached store.
        PrefsCenter::SetLvlBestScore(50);
        // Set directly rather than through Authenticate, which would also add one to calls.
        social_->signedIn = true;
        // Gives the share call an existing file to point at. The temporary stream closes at the
        // end of the statement, so the bytes are on disk before a test begins.
        std::ofstream(picture_ / "shot.png") << "png";
    }
    void TearDown() override {
        PrefsCenter::Detach();
        HostAdBridge::SetCurrent(nullptr);
        LeaderBoardCtrl::Reset();
        ShareCtrl::Reset();
        UrlOpener::SetCurrent(nullptr);
        ServiceLog::Reset();
    }
    int reached() const {
        return static_cast<int>(bridge_->requests.size() + bridge_->closed.size()) +
               social_->calls + target_->calls + opener_->calls;
    }

    std::shared_ptr<ScriptedAdBridge> bridge_ = std::make_shared<ScriptedAdBridge>();
    std::shared_ptr<RecordingSocial> social_ = std::make_shared<RecordingSocial>();
    std::shared_ptr<RecordingTarget> target_ = std::make_shared<RecordingTarget>();
    std::shared_ptr<RecordingOpener> opener_ = std::make_shared<RecordingOpener>();
    engine::PrefStore store_ = engine::PrefStore::inMemory();
    TempFolder picture_{"sandbox"};
};

TEST_F(ServiceSandboxTest, NoCallReachesAServiceOrTheLogWhileOpenAndEachDoesOnceClosed) {
    struct Call {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<AchievementData> achievements = {{"10thLevel", "ach-10", 10}};
    const std::string picture = (picture_ / "shot.png").string();
    // The order matters for the banner: its own entry runs once outside the sandbox and so asks
    // for a banner before the next entry closes it.
    const std::vector<Call> calls = {
        {"interstitial", [] { HostAdBridge::Current()->ShowAd(AdsType::AT_Interstitial, "i"); }},
        {"rewarded video", [] { AdsCtrl::GetInstance().RewardedVideo(); }},
        {"banner", [] { HostAdBridge::Current()->ShowAd(AdsType::AT_Banner_Bottom, "b"); }},
        {"banner closed", [] { HostAdBridge::Current()->CloseAd(AdsType::AT_Banner_Bottom); }},
        {"sign-in", [] { LeaderBoardCtrl::Authenticate(); }},
        {"score", [] { LeaderBoardCtrl::ReportScore(12, "board"); }},
        {"achievements", [&] { LeaderBoardCtrl::ReportAchievements(achievements); }},
        {"leaderboard screen", [] { LeaderBoardCtrl::ShowLeaderboard("board", true); }},
        {"achievements screen", [] { LeaderBoardCtrl::ShowAchievments(); }},
        {"share", [&] { ShareCtrl::Share("text", picture, "", ""); }},
        {"url", [] { UrlOpener::Open("https://example.com/vantry"); }},
    };
    for (const Call& call : calls) {
        // Both values are taken before the sandbox opens and serve twice: after the call inside,
        // nothing may have moved, and after the same call outside, at least one must have.
        const std::string before = logged();
        const int reachedBefore = reached();
        {
            // The sandbox lasts for this block only. Its destructor closes it at the brace, so the
            // checks below and the second run of the call happen with it closed.
            ServiceSandbox sandbox;
            call.run();
        }
        EXPECT_EQ(logged(), before) << call.name << " was counted inside the sandbox";
        EXPECT_EQ(reached(), reachedBefore) << call.name << " reached its service";
        // The same call with the sandbox closed does reach: the sandbox is what held it back.
        call.run();
        EXPECT_TRUE(logged() != before || reached() != reachedBefore)
            << call.name << " did nothing outside the sandbox either";
    }
    EXPECT_TRUE(engine::Log::errors().empty());
}

// The bridge is told that a video is ready, so the not-ready result can come only from the
// sandbox. The answers are compared straight after ShowAd with no frame in between, which proves
// the callback ran inside the call, and the one-element vector proves it ran once.
TEST_F(ServiceSandboxTest, AVideoAskedForInsideIsAnsweredNotReadyAtOnceAndPaysNothing) {
    bridge_->videoReady = true;
    std::vector<CallBackStatus> answers;
    ServiceSandbox sandbox;
    EXPECT_FALSE(HostAdBridge::Current()->IsVideoReady());
    HostAdBridge::Current()->ShowAd(AdsType::AT_RewardVideo, "v",
                                    [&](CallBackStatus s) { answers.push_back(s); });
    EXPECT_EQ(answers, std::vector<CallBackStatus>{CallBackStatus::CALL_NOT_READY});
    EXPECT_TRUE(bridge_->requests.empty());
}

// --- The demo in the game --------------------------------------------------------------------

// The game over a store file in a fresh data folder, stepped the way the application steps it:
// the player's input, then the game's look at it, then the autoplay's hand, then the frame.
class AttractGame : public ::testing::Test {
  protected:
    // Built from the source folder given at compile time, so the tests find the resources whatever
    // directory they are run from.
    static fs::path resourcesRoot() {
        return fs::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources";
    }
    // The clock, input, random numbers, logs and data folder are shared by the whole process, so
    // they are put back to a known start before a game is made. The fixed seed keeps the random
    // draws the same from run to run.
    void SetUp() override {
        engine::Time::clock() = {};
        engine::Input::reset();
        engine::Random::seed(1);
        engine::Log::clear();
        ServiceLog::Reset();
        HostAdBridge::SetCurrent(bridge_);
        engine::setDataFolder(data_.path());
    }
    // Starts the game over the player's store with these values; `attractSeconds` empty runs
    // it without the option.
    void Start(const std::string& attractSeconds,
               const std::vector<std::pair<std::string, int>>& ints = {},
               const std::string& theme = "") {
        // The values go through a real file in the data folder, not an in-memory store, because
        // DataFiles compares that file's bytes. The store is then moved into the engine, which
        // owns it from there on.
        engine::PrefStore store(storePath().string());
        for (const auto& [key, value] : ints)
            store.setInt(key, value);
        if (!theme.empty())
            store.setString(PrefsCenter::kCurrentTheme, theme);
        engine_ = std::make_unique<engine::Engine>(resourcesRoot(), std::move(store));
        screen_ = std::make_unique<engine::HeadlessScreen>(960, 640, &engine_->resources());
        // The option and the autoplay hand go together and are set before the game starts. An
        // empty text leaves both out, as when the game is run without the option.
        if (!attractSeconds.empty()) {
            engine_->setLaunchOption("attract", attractSeconds);
            engine_->setAutoplay(&hand_);
        }
        // The loop calls back into the fixture for its ticks, so the fixture must outlive the
        // running engine; TearDown destroys the engine first.
        engine_->loop().stages().ticks = [this] { game_.tick(); };
        game_.start(*engine_);
        ASSERT_NE(game_.container(), nullptr);
    }
    // The game stops while its engine is still there, and the engine lets go of the hand, which
    // the fixture owns, before it is destroyed. The check on engine_ covers a test that ended
    // before Start made one.
    void TearDown() override {
        game_.stop();
        if (engine_)
            engine_->setAutoplay(nullptr);
        engine_.reset();
        screen_.reset();
        HostAdBridge::SetCurrent(nullptr);
        LeaderBoardCtrl::Reset();
        GameEvent::Reset();
        ServiceLog::Reset();
        engine::setDataFolder({});
    }
    // The order is the point. The game looks at the input after the player's part and before the
    // hand's, so the demo's own presses are not mistaken for the player's, which would end the
    // demo. The default empty function stands for a frame without player input.
    void Frame(const std::function<void()>& input = {}) {
        engine::Input::beginFrame();
        if (input)
            input();
        game_.beforeFrame();
        // Read once before the frame runs, so that the hand gets the same number before and after
        // it even though running the frame moves the clock on.
        const std::uint64_t frame = engine::Time::clock().frame;
        hand_.applyFor(frame);
        engine_->loop().runFrame(1.0f / 60.0f);
        hand_.afterFrame(frame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void FramesUntilDemo() {
        // Stops at the first frame with the demo up. The limit of 600 frames is 10 seconds at 60 a
        // second, ten times the one-second wait these tests ask for.
        for (int i = 0; i < 600 && !game_.AttractRunning(); ++i)
            Frame();
        ASSERT_TRUE(game_.AttractRunning()) << "no demo after 10 s of idle";
    }
    // Looked up anew at each call, because starting or ending a demo replaces the session and its
    // container. A pointer kept across that change would still name the old session's controller.
    std::shared_ptr<GameController> Controller() {
        return game_.container()->resolve<GameController>();
    }
    MenuStates MenuState() { return game_.container()->resolve<MenuHandler>()->State(); }
    nlohmann::json Report() { return nlohmann::json::parse(engine::runReportText(*engine_)); }
    fs::path storePath() const { return data_.path() / "prefs.sqlite3"; }
    // Every file of the data folder with its bytes (the store's shared-memory index aside,
    // which SQLite rewrites on reads).
    std::map<std::string, std::string> DataFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(data_.path())) {
            const std::string name = entry.path().filename().string();
            // Folders are passed over here, since the recursive walk visits their contents by
            // itself.
            if (!entry.is_regular_file() || name.ends_with("-shm"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            // Keyed by the path below the data folder, so files of the same name in different
            // folders stay apart.
            files[fs::relative(entry.path(), data_.path()).string()] = bytes.str();
        }
        return files;
    }

    // Every key of the player's store with its value.
    std::string Values() const {
        // Reads the engine's own store, which stays the player's during a demo, whereas
        // PrefsCenter then reads the demo's. One key=value line per entry makes a failed
        // comparison readable.
        std::string out;
        for (const auto& e : engine_->prefs().entries())
            out += e.key + "=" + (e.isInt ? std::to_string(e.intValue) : e.stringValue) + "\n";
        return out;
    }
    // The names of the files that differ, appeared or went, rather than their bytes.
    static std::string Changed(const std::map<std::string, std::string>& before,
                               const std::map<std::string, std::string>& after) {
        // The first pass finds new and altered files, the second those that went, and an empty
        // result means no difference. For example, from {a: 1, b: 2} to {b: 3, c: 4} it gives "b c
        // a (gone) ".
        std::string names;
        for (const auto& [name, bytes] : after) {
            auto it = before.find(name);
            if (it == before.end() || it->second != bytes)
                names += name + " ";
        }
        for (const auto& [name, bytes] : before) {
            if (!after.count(name))
                names += name + " (gone) ";
        }
        return names;
    }

    // Members are destroyed in reverse order, so the folder, declared first, is removed only after
    // the game, screen and engine that may use its files are gone.
    TempFolder data_{"attract"};
    std::shared_ptr<ScriptedAdBridge> bridge_ = std::make_shared<ScriptedAdBridge>();
    // The last value equals the frame length that Frame passes to the loop, so the hand and the
    // game keep the same time.
    engine::AutoplayHand hand_{1, 0, 1.0 / 60.0};
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::HeadlessScreen> screen_;
    VantryGame game_;
};

TEST_F(AttractGame, ADemoThatEarnsCoinsAndEndsRunsLeavesThePlayersDataAndServicesAlone) {
    Start("1", {{PrefsCenter::kCoinsCount, 25},
                {PrefsCenter::kLvlBestScore, 7},
                {PrefsCenter::kGameOversCount, 2},
                {PrefsCenter::kIsTutorialPassed, 1}});
    FramesUntilDemo();
    // Taken once the demo is up, so what the game wrote at its own start is already included and
    // later differences belong to the demo.
    const std::map<std::string, std::string> before = DataFiles();
    // Makes sure the store's file is among those compared; without it an empty listing would match
    // another empty one and prove nothing.
    ASSERT_TRUE(before.count("prefs.sqlite3"));
    const std::string servicesBefore = logged();
    const std::string valuesBefore = Values();

    // Coins picked up in flight, and seven runs ended.
    for (int run = 0; run < 7; ++run) {
        // Each round is 120 frames of play and 150 after the forced game over, so seven rounds
        // last 1890 frames, or 31.5 seconds. The demo has to carry on by itself from one run to
        // the next.
        Frames(120);
        engine_->commands().callTrigger("GameTestEvent.GameOver", "", false);
        Frames(150);
        ASSERT_TRUE(game_.AttractRunning());
    }
    // The demo did play: its own store took the coins and the game overs.
    EXPECT_GT(PrefsCenter::CoinsCount(), 0);
    // PrefsCenter reads the demo's store here. The count is a lower bound because the hand may
    // also lose runs of its own besides the seven forced ones.
    EXPECT_GE(PrefsCenter::GameOversCount(), 7);
    EXPECT_FALSE(Report()["services"]["banner"].get<bool>());

    // Files are compared while the demo still runs. After the way back only values can be, since
    // storing the same theme again may change the file's bytes without changing a value.
    EXPECT_EQ(Changed(before, DataFiles()), "") << "the demo wrote into the player's data folder";
    EXPECT_EQ(logged(), servicesBefore) << "a service call was counted during the demo";
    EXPECT_TRUE(bridge_->requests.empty()) << "an ad request reached the host's bridge";

    // The way back is a session start like any other (the shop's cards store the selected
    // theme again), and it counts no new session: every value is the player's as it was.
    Frame([] { engine::Input::setKey(engine::Key::A, true); });
    ASSERT_FALSE(game_.AttractRunning());
    Frames(5);
    EXPECT_EQ(Values(), valuesBefore);
    // The same getters that gave the demo's coins and game overs a moment ago now give the
    // player's 25, 7 and 2, so PrefsCenter is back on the player's store.
    EXPECT_EQ(PrefsCenter::CoinsCount(), 25);
    EXPECT_EQ(PrefsCenter::LvlBestScore(), 7);
    EXPECT_EQ(PrefsCenter::GameOversCount(), 2);
    for (const std::string& line : engine::Log::errors())
        ADD_FAILURE() << "error line: " << line;
}

// The store names the theme in lower case and so does the report's current entry, while the
// unlocked list uses the name Winter; the two checks differ in case for that reason.
TEST_F(AttractGame, TheDemoShowsThePlayersCurrentTheme) {
    Start("1", {{PrefsCenter::ThemeUnlockKey("winter"), 1}}, "winter");
    FramesUntilDemo();
    Frames(5);
    const nlohmann::json themes = Report()["themes"];
    EXPECT_EQ(themes["current"], "winter");
    EXPECT_EQ(themes["unlocked"], nlohmann::json::array({"Winter"}));
}

TEST_F(AttractGame, AnyInputEndsTheDemoAtOnceForAFreshTapToStartThatTakesNoPress) {
    // Press and release are separate steps so that the test can hold the input down for some
    // frames after the demo has ended, and then check the release on its own.
    struct Case {
        const char* name;
        std::function<void()> down;
        std::function<void()> up;
    };
    const Case cases[] = {
        {"key A", [] { engine::Input::setKey(engine::Key::A, true); },
         [] { engine::Input::setKey(engine::Key::A, false); }},
        {"pad button", [] { engine::Input::setKey(engine::Key::Joy1Button0, true); },
         [] { engine::Input::setKey(engine::Key::Joy1Button0, false); }},
        {"remote's down arrow", [] { engine::Input::setKey(engine::Key::Down, true); },
         [] { engine::Input::setKey(engine::Key::Down, false); }},
        {"click or touch",
         [] {
             engine::Input::movePointer({480.0f, 320.0f});
             engine::Input::pressPointer();
         },
         [] { engine::Input::releasePointer(); }},
    };
    // One game serves the four cases in turn, so from the second case on the test also shows that
    // a new demo starts after an earlier one was ended.
    Start("1");
    for (const Case& c : cases) {
        FramesUntilDemo();
        // Into the demo's play, with its hand busy.
        Frames(150);
        // Confirms that the demo is in play, so that the TapToStart state seen after the press is
        // a real change.
        ASSERT_EQ(Controller()->State(), GameController::GameStates::Playing) << c.name;
        // Held weakly: the demo's controller goes with its session. (A container's address is
        // no proof, since the fresh session's may be made where the old one stood.)
        const std::weak_ptr<GameController> demo = game_.container()->resolve<GameController>();
        // Kept as text from before the press, only to be shown in the failure message of the
        // course check below.
        const std::string demoHole = Report()["level"]["current"].dump();

        // A single frame carries the press, and the checks follow at once: the old session must be
        // gone and the fresh one up within that same frame.
        Frame(c.down);
        EXPECT_FALSE(game_.AttractRunning()) << c.name;
        EXPECT_TRUE(demo.expired()) << c.name << ": the demo's session is still up";
        // Input the hand had still planned would otherwise play on in the player's fresh session.
        EXPECT_EQ(hand_.pending(), 0u) << c.name;
        EXPECT_EQ(Controller()->State(), GameController::GameStates::TapToStart) << c.name;
        EXPECT_EQ(MenuState(), MenuStates::TapToStart) << c.name;
        EXPECT_EQ(Controller()->LevelScore(), 1) << c.name;
        // A fresh course: its first hole is the tutorial, as at a first start.
        EXPECT_EQ(Report()["level"]["current"], "Tutorial") << c.name << " (demo: " << demoHole << ")";
        // The input stays down for 10 more frames, is released, and 10 further frames pass. Those
        // 21 frames are well short of the 60 idle frames a demo needs, so a demo running at the
        // end of the case would be an error and not the next one coming due.
        Frames(10);
        Frame(c.up);
        Frames(10);
        EXPECT_EQ(Controller()->State(), GameController::GameStates::TapToStart)
            << c.name << ": the input that ended the demo was taken as a tap";
        EXPECT_FALSE(game_.AttractRunning()) << c.name;
    }
    // The fresh screen still takes the next tap.
    Frame([] { engine::Input::setKey(engine::Key::A, true); });
    Frame([] { engine::Input::setKey(engine::Key::A, false); });
    EXPECT_NE(Controller()->State(), GameController::GameStates::TapToStart);
    for (const std::string& line : engine::Log::errors())
        ADD_FAILURE() << "error line: " << line;
}

TEST_F(AttractGame, WithoutTheOptionALongIdleStartsNoDemo) {
    Start("");
    const engine::Container* session = game_.container();
    // 3600 frames are a minute at 60 a second, sixty times the wait used in the other tests. The
    // unchanged container then shows that the session from the start is still the one in use.
    Frames(60 * 60);
    EXPECT_FALSE(game_.AttractRunning());
    EXPECT_EQ(game_.container(), session);
    EXPECT_EQ(Controller()->State(), GameController::GameStates::TapToStart);
    EXPECT_FALSE(Report().contains("attract"));
}

// --- The command line and the report ---------------------------------------------------------

std::string readAll(const fs::path& p) {
    // A file that cannot be opened gives an empty string, so the caller's own check reports it.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the built game headless in `dir` with these arguments; its exit status.
int runGame(const fs::path& dir, const std::string& args) {
    // The command changes into the folder first, so the relative names of the script, the reports,
    // the data folder and log.txt all land there. The path of the game itself therefore has to be
    // absolute.
    const std::string command = "cd '" + dir.string() + "' && '" + VANTRY_GAME_BINARY +
                                "' --headless --no-draw --data-dir data " + args + " >log.txt 2>&1";
    const int raw = std::system(command.c_str());
    // Gives -1 when the shell could not be run or did not exit normally, a value no real exit
    // status has, so it cannot pass for an expected 0 or 2.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(AttractRun, AScriptSeesTheDemoRunInTheReportAndEndsItWithAPadButton) {
    TempFolder dir("attract-run");
    // The three reports lie before the demo, inside it and after it. With one second of idle the
    // demo is due around frame 60, between the reports at 30 and 100, and the press at 150 ends it
    // before the one at 151.
    dir.write("s.txt",
              "30 report before.json\n"
              "100 report demo.json\n"
              "150 key Joy1Button0 down\n"
              "151 key Joy1Button0 up\n"
              "151 report back.json\n");
    ASSERT_EQ(runGame(dir.path(), "--attract 1 --frames 160 --play-input s.txt"), 0)
        << readAll(dir / "log.txt");
    struct Expect {
        const char* file;
        bool running;
        const char* game;
    };
    for (const Expect& e : {Expect{"before.json", false, "TapToStart"},
                            Expect{"demo.json", true, "Playing"},
                            Expect{"back.json", false, "TapToStart"}}) {
        // Parsing without exceptions turns a missing or broken report into a value that is not an
        // object, so the next check fails with the file's name instead of a thrown error.
        const nlohmann::json r = nlohmann::json::parse(readAll(dir / e.file), nullptr, false);
        ASSERT_TRUE(r.is_object()) << e.file;
        // Compares the whole section, so a further field beside running would fail here too.
        EXPECT_EQ(r["attract"], (nlohmann::json{{"running", e.running}})) << e.file;
        EXPECT_EQ(r["game"]["state"], e.game) << e.file;
        // The demo is played by the autoplay hand, yet the report must not show it as an autoplay
        // run.
        EXPECT_FALSE(r.contains("autoplay")) << e.file;
        EXPECT_TRUE(r["log"]["errors"].empty()) << e.file;
    }

    // Without the option the report has no such section, as before.
    ASSERT_EQ(runGame(dir.path(), "--frames 5 --report plain.json"), 0);
    EXPECT_FALSE(nlohmann::json::parse(readAll(dir / "plain.json")).contains("attract"));
    // Asking for the demo and for autoplay together is refused with status 2, which also tells it
    // apart from a normal end.
    EXPECT_EQ(runGame(dir.path(), "--attract 1 --autoplay --frames 5"), 2);
}

}  // namespace
