// Leaderboards and achievements: the local social service in the data folder (sign-in, best
// score and progress kept across a restart, a bad file moved aside), the achievement rules of
// the leaderboard buttons, the data of the game's achievements view, and the authored records
// as the installers bind them.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/di/container.h"
#include "engine/platform/platform.h"
#include "game/flow/vantry_game.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/leader_board_settings.h"
#include "game/services/local_social_service.h"
#include "game/services/prefs_center.h"
#include "game/services/service_log.h"
#include "game/services/share_settings.h"
#include "game_fixture.h"
#include "temp_folder.h"

namespace {

using namespace Vantry;
using engine::Log;
namespace fs = std::filesystem;

// Fixture for the service alone. The folder lives as long as the test, so calling open() again on
// the same file plays the part of a restarted game.
class LocalSocialServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    // The log is shared by the whole process, so its errors and the echo setting are put back for
    // whatever test runs next.
    void TearDown() override {
        Log::clear();
        Log::setEcho(true);
    }
    fs::path file() const { return folder_ / LocalSocialService::kFileName; }
    // The callback holds this fixture, so a service from here must not outlive it. The callback
    // counts how often the service asks for the achievements view.
    std::unique_ptr<LocalSocialService> open() {
        return std::make_unique<LocalSocialService>(file(), [this] { ++views_; });
    }

    TempFolder folder_{"social"};
    int views_ = 0;
};

TEST_F(LocalSocialServiceTest, KeepsTheBestScoreAndHighestProgressAcrossARestart) {
    auto service = open();
    std::vector<bool> answers;
    // The answers are checked right after the calls, so the service has to run this callback
    // before each report returns.
    auto note = [&](bool ok) { answers.push_back(ok); };

    // Before sign-in nothing is taken.
    service->ReportScore(5, "board", note);
    service->ReportProgress("ach", 100.0, note);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    // A refused report leaves no trace on disk either: the file appears only once something has
    // been accepted.
    EXPECT_FALSE(fs::exists(file()));

    service->Authenticate(note);
    EXPECT_TRUE(service->IsAuthenticated());
    service->ReportScore(12, "board", note);
    service->ReportScore(7, "board", note);  // lower: the best stays
    service->ReportProgress("half", 50.0, note);
    service->ReportProgress("half", 20.0, note);
    service->ReportProgress("full", 250.0, note);  // at most 100
    // Of 12 and then 7 the larger stays; a board never reported to answers 0 instead of failing.
    EXPECT_EQ(service->BestScore("board"), 12);
    EXPECT_EQ(service->BestScore("other"), 0);

    // A new run reads what the last one kept, and must sign in again to report.
    service = open();
    // The new service is constructed before the assignment destroys the old one. The scores must
    // therefore be on disk by the time the reports return, since a save made only in the
    // destructor could come too late to be read.
    EXPECT_EQ(service->OpenedAs(), engine::RecordFile::Opened::Loaded);
    EXPECT_FALSE(service->IsAuthenticated());
    EXPECT_EQ(service->BestScore("board"), 12);
    EXPECT_DOUBLE_EQ(service->Progress("half"), 50.0);
    EXPECT_DOUBLE_EQ(service->Progress("full"), 100.0);
    EXPECT_DOUBLE_EQ(service->Progress("none"), 0.0);
    EXPECT_EQ(Log::errorCount(), 0u);

    // This service has not signed in, and it still passes the request on to the callback given in
    // open().
    service->ShowAchievementsUI();
    EXPECT_EQ(views_, 1);
}

TEST_F(LocalSocialServiceTest, AnUnreadableFileIsMovedAsideAndPlayGoesOn) {
    // The JSON breaks off inside its first record, so it cannot be parsed at all, unlike the whole
    // but foreign file of the next test.
    folder_.write(LocalSocialService::kFileName, R"({"format": 1, "leaderboards": [{"id": )");
    auto service = open();
    EXPECT_EQ(service->OpenedAs(), engine::RecordFile::Opened::MovedAside);
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::errors()[0].find("social.json.corrupt-1"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder_ / "social.json.corrupt-1"));

    // Sign-in is called with an empty callback, which it must accept.
    service->Authenticate({});
    bool saved = false;
    service->ReportScore(3, "board", [&](bool ok) { saved = ok; });
    EXPECT_TRUE(saved);
    // A second service reads the file while the first still exists, which shows that the
    // replacement file was written and is well formed. The error count below stays at 1 because
    // this opening finds nothing wrong.
    EXPECT_EQ(open()->BestScore("board"), 3);
    EXPECT_EQ(Log::errorCount(), 1u);
}

TEST_F(LocalSocialServiceTest, AFileOfAnotherFormatIsNotTakenForOurs) {
    folder_.write(LocalSocialService::kFileName,
                  R"({"format": 7, "leaderboards": [{"id": "board", "best": 99}]})");
    auto service = open();
    EXPECT_EQ(service->OpenedAs(), engine::RecordFile::Opened::MovedAside);
    // The file parses and holds a best of 99; reading 0 shows that no part of a file with the
    // wrong format number is used.
    EXPECT_EQ(service->BestScore("board"), 0);
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::errors()[0].find("format is 7"), std::string::npos) << Log::errors()[0];
}

// LeaderBoardCtrl over a local service, with the player's counters in a running engine.
class LeaderBoardCtrlTest : public LocalSocialServiceTest {
  protected:
    // The controller, the service log and the data folder are static state, so each test resets
    // them. The engine comes before Attach because PrefsCenter works on its preferences, which are
    // in memory and so start empty every time. Here views_ counts the controller's event, as these
    // tests never call open().
    void SetUp() override {
        LocalSocialServiceTest::SetUp();
        engine_ = std::make_unique<engine::Engine>(folder_.path(), engine::PrefStore::inMemory());
        PrefsCenter::Attach(engine_->prefs());
        ServiceLog::Reset();
        LeaderBoardCtrl::Reset();
        engine::setDataFolder(folder_.path());
        LeaderBoardCtrl::OnShowAchievementsView.add(this, 0, [this] { ++views_; });
    }
    // Undone in the opposite order: PrefsCenter lets go of the preferences before the engine that
    // owns them is destroyed.
    void TearDown() override {
        LeaderBoardCtrl::Reset();
        ServiceLog::Reset();
        engine::setDataFolder({});
        PrefsCenter::Detach();
        engine_.reset();
        LocalSocialServiceTest::TearDown();
    }
    // The first field picks the rule and the second is the identifier reported to the service. The
    // last three have no title, and the last name matches no rule.
    static std::vector<AchievementData> achievements() {
        return {{"10thLevel", "level10", 10, "Level ten"},
                {"30Points", "level30", 30, "Level thirty"},
                {"50Games", "games50", 50},
                {"TotalOf1000Point", "points1000", 1000},
                {"SomethingElse", "other", 1}};
    }

    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(LeaderBoardCtrlTest, ScoresGoOnlyAfterSignInAndLandInTheDataFolder) {
    LeaderBoardCtrl::ReportScore(8, "board");
    EXPECT_TRUE(ServiceLog::Instance().scoresReported.empty());
    EXPECT_EQ(LeaderBoardCtrl::BestScore("board"), 0);

    LeaderBoardCtrl::Authenticate();
    LeaderBoardCtrl::ReportScore(8, "board");
    LeaderBoardCtrl::ReportScore(4, "board");
    // The service log records every score sent, in order, while the service keeps the maximum: 8
    // and 4 are both logged and the best is 8.
    EXPECT_EQ(ServiceLog::Instance().scoresReported, (std::vector<std::int64_t>{8, 4}));
    EXPECT_EQ(LeaderBoardCtrl::BestScore("board"), 8);
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(LeaderBoardCtrlTest, ThresholdAchievementsAreReportedOnlyWhenReached) {
    LeaderBoardCtrl::Authenticate();
    // One short of the level ten threshold, so that the later change to 10 tests the exact
    // boundary.
    PrefsCenter::SetLvlBestScore(9);
    PrefsCenter::SetTotalPoints(740);
    // Starting the marker at 100 shows that a report moves it to the current total, 740.
    PrefsCenter::SetTotalPointsReported(100);
    PrefsCenter::SetGameOversCount(17);

    // Each call also reports the games and points achievements (two reports).
    LeaderBoardCtrl::ReportAchievements(achievements());
    EXPECT_EQ(ServiceLog::Instance().achievementsReported, 2);
    EXPECT_DOUBLE_EQ(LeaderBoardCtrl::Service().Progress("level10"), 0.0);
    EXPECT_EQ(PrefsCenter::TotalPointsReported(), 740);
    EXPECT_EQ(PrefsCenter::GameOversCountReported(), 17);

    PrefsCenter::SetLvlBestScore(10);
    LeaderBoardCtrl::ReportAchievements(achievements());
    // Three more than before: level10 now that the best is 10, and the games and points
    // achievements again.
    EXPECT_EQ(ServiceLog::Instance().achievementsReported, 5);
    EXPECT_DOUBLE_EQ(LeaderBoardCtrl::Service().Progress("level10"), 100.0);
    EXPECT_DOUBLE_EQ(LeaderBoardCtrl::Service().Progress("level30"), 0.0);
    // An unknown achievement reports nothing.
    EXPECT_DOUBLE_EQ(LeaderBoardCtrl::Service().Progress("other"), 0.0);

    // An unlocked achievement is reported again each time.
    LeaderBoardCtrl::ReportAchievements(achievements());
    EXPECT_EQ(ServiceLog::Instance().achievementsReported, 8);
}

// The games-played and points achievements move with the counters PrefsCenter keeps: the
// count as a share of the achievement's value, in percent, at most 100.
TEST_F(LeaderBoardCtrlTest, GamesAndPointsAchievementsTakeTheirProgressFromTheCounters) {
    const std::vector<AchievementData> list = {{"50Games", "games50", 50},
                                               {"125Games", "games125", 125},
                                               {"300Games", "games300", 300},
                                               {"TotalOf1000Point", "points1000", 1000},
                                               // An authored value of 0 is reached at once.
                                               {"50Games", "gamesFree", 0}};
    struct Case {
        int gameOvers;
        int totalPoints;
        std::vector<double> progress;  // in the order of the list
        int reports;
    };
    // Progress is count / value * 100, capped at 100: 17 games give 34 of 50, 13.6 of 125 and
    // about 5.67 of 300, and 740 points give 74 of 1000. With no games even the entry of value 0
    // stays at 0 and nothing is reported. The INT_MAX row would overflow if the count were
    // multiplied by 100 as an int.
    const std::vector<Case> cases = {
        {0, 0, {0, 0, 0, 0, 0}, 0},
        {17, 740, {34, 13.6, 17.0 / 3, 74, 100}, 5},
        {50, 999, {100, 40, 50.0 / 3, 99.9, 100}, 5},
        {400, 5000, {100, 100, 100, 100, 100}, 5},
        {INT_MAX, INT_MAX, {100, 100, 100, 100, 100}, 5},
        // Counters gone negative (a hand-edited store) are no progress.
        {-5, -1, {0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gameOvers) + " games, " + std::to_string(c.totalPoints) +
                     " points");
        // The service never lowers progress, so both the controller's service and its file must go
        // before each row. Otherwise the row of negative counters would still show the 100 reached
        // by the INT_MAX row.
        LeaderBoardCtrl::Reset();
        ServiceLog::Reset();
        fs::remove(file());
        LeaderBoardCtrl::Authenticate();
        PrefsCenter::SetGameOversCount(c.gameOvers);
        PrefsCenter::SetTotalPoints(c.totalPoints);
        LeaderBoardCtrl::ReportAchievements(list);
        EXPECT_EQ(ServiceLog::Instance().achievementsReported, c.reports);
        const std::vector<AchievementEntry> view = LeaderBoardCtrl::AchievementsView(list);
        ASSERT_EQ(view.size(), c.progress.size());
        for (std::size_t i = 0; i < view.size(); ++i) {
            EXPECT_NEAR(view[i].progress, c.progress[i], 1e-4) << view[i].id;
            // Unlocking needs the full 100: 999 of 1000 points is 99.9 and stays locked.
            EXPECT_EQ(view[i].unlocked, c.progress[i] >= 100.0) << view[i].id;
        }
        // The marker follows the counter even when nothing is reported, and downwards too: the
        // last row takes it from INT_MAX to -1.
        EXPECT_EQ(PrefsCenter::TotalPointsReported(), c.totalPoints);
    }
    EXPECT_EQ(Log::errorCount(), 0u) << ::testing::PrintToString(Log::errors());
}

// What a later run shows: the progress kept by the service, never lowered by a smaller count.
TEST_F(LeaderBoardCtrlTest, CounterProgressIsKeptAcrossARestartAndNeverLowered) {
    const std::vector<AchievementData> list = {{"125Games", "games125", 125}};
    LeaderBoardCtrl::Authenticate();
    PrefsCenter::SetGameOversCount(100);
    LeaderBoardCtrl::ReportAchievements(list);
    // Reset stands for the restart. The file stays in the folder, so the next service starts from
    // 100 / 125 = 80 percent, and the later 25 / 125 = 20 must not replace it.
    LeaderBoardCtrl::Reset();
    LeaderBoardCtrl::Authenticate();
    PrefsCenter::SetGameOversCount(25);
    LeaderBoardCtrl::ReportAchievements(list);
    EXPECT_DOUBLE_EQ(LeaderBoardCtrl::AchievementsView(list)[0].progress, 80.0);
}

TEST_F(LeaderBoardCtrlTest, TheViewListsEachAchievementWithItsProgress) {
    LeaderBoardCtrl::Authenticate();
    PrefsCenter::SetLvlBestScore(12);
    LeaderBoardCtrl::ReportAchievements(achievements());

    std::vector<AchievementEntry> view = LeaderBoardCtrl::AchievementsView(achievements());
    ASSERT_EQ(view.size(), 5u);
    EXPECT_EQ(view[0].id, "level10");
    EXPECT_EQ(view[0].title, "Level ten");
    EXPECT_DOUBLE_EQ(view[0].progress, 100.0);
    EXPECT_TRUE(view[0].unlocked);
    EXPECT_EQ(view[1].id, "level30");
    EXPECT_FALSE(view[1].unlocked);
    EXPECT_EQ(view[2].title, "games50") << "no title authored: the identifier";

    // Building the list does not open the view; only ShowAchievments raises the event counted in
    // SetUp.
    EXPECT_EQ(views_, 0);
    LeaderBoardCtrl::ShowAchievments();
    EXPECT_EQ(views_, 1);
}

TEST_F(LeaderBoardCtrlTest, WithoutADataFolderEverythingStaysInMemory) {
    // Clearing the folder after SetUp still takes effect because the controller does not settle
    // where to save before Authenticate.
    engine::setDataFolder({});
    LeaderBoardCtrl::Authenticate();
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::errors()[0].find("no data folder"), std::string::npos);
    LeaderBoardCtrl::ReportScore(6, "board");
    EXPECT_EQ(LeaderBoardCtrl::BestScore("board"), 6);
    // The missing folder is reported once, at sign-in, and not again for each score.
    EXPECT_EQ(Log::errorCount(), 1u);
    EXPECT_FALSE(fs::exists(file()));
}

// The authored records, read from the shipped settings asset and bound by the installers.
class ServiceSettingsTest : public GameFixture {
  protected:
    // The game runs on the fixture's engine, so it is stopped before the base class tears down.
    // This also happens when an ASSERT ends the test early.
    void TearDown() override {
        game_.stop();
        GameFixture::TearDown();
    }
    VantryGame game_;
};

TEST_F(ServiceSettingsTest, TheShippedRecordsAreBoundAndTheirHoldersWrapThem) {
    game_.start(engine());
    ASSERT_NE(game_.container(), nullptr);
    EXPECT_EQ(Log::errorCount(), 0u) << ::testing::PrintToString(Log::errors());
    engine::Container& c = *game_.container();

    auto leaderBoard = c.resolve<LeaderBoardSettings::Settings>();
    EXPECT_TRUE(leaderBoard->DoAuthenticate());
    EXPECT_FALSE(leaderBoard->LeaderboardID().empty());
    ASSERT_EQ(leaderBoard->Achievements().size(), 6u);
    EXPECT_EQ(leaderBoard->Achievements()[0].NameAchievs(), "10thLevel");
    EXPECT_EQ(leaderBoard->Achievements()[0].Value(), 10);
    for (const AchievementData& a : leaderBoard->Achievements()) {
        EXPECT_FALSE(a.Id().empty()) << a.NameAchievs();
        // An achievement without an authored title shows its identifier, so equal strings mean the
        // title is missing.
        EXPECT_NE(a.Title(), a.Id()) << a.NameAchievs() << " has no title";
    }
    // Comparing addresses shows that the holder wraps the very record the container hands out, not
    // an equal copy.
    EXPECT_EQ(&c.resolve<LeaderBoardSettings>()->Record(), leaderBoard.get());

    auto share = c.resolve<ShareSettings::Settings>();
    EXPECT_EQ(&c.resolve<ShareSettings>()->Record(), share.get());
    EXPECT_EQ(share->GetMessage(12), "我打到了关卡 12 #VantryGolf 你能超过我吗？");
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(share->GameUrl().rfind("https://", 0), 0u);
}

}  // namespace
