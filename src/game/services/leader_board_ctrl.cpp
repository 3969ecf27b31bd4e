/*
 * Routes the game's score and achievement requests to one social service and applies the rules
 * that turn game counters into achievement progress. Every operation that needs the service gets
 * it from Service(), which prefers the sandbox's, then the one set, then a local one made on
 * demand. The counters come from PrefsCenter, and reports are counted in ServiceLog as they are
 * sent, before the service answers. Authenticate has to succeed before ReportScore sends anything.
 */
#include "game/services/leader_board_ctrl.h"

#include <algorithm>
#include <climits>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "game/services/local_social_service.h"
#include "game/services/prefs_center.h"
#include "game/services/service_log.h"
#include "game/services/service_sandbox.h"
#include "game/util/debug_dev_build.h"

namespace Vantry {
namespace {

// The process-wide slot, made on first use and returned by reference so that SetService and Reset
// can replace its content.
std::shared_ptr<SocialService>& current() {
    static std::shared_ptr<SocialService> service;
    return service;
}

// Without a data folder the path stays empty. The two callbacks look up the static events when
// they run, so handlers added after the service was made are still reached.
std::shared_ptr<SocialService> makeLocalService() {
    std::filesystem::path file;
    if (engine::dataFolder().empty())
        engine::Log::error(
            "social: there is no data folder; scores and achievements are kept "
            "in memory for this run");
    else
        file = engine::dataFolder() / LocalSocialService::kFileName;
    return std::make_shared<LocalSocialService>(
        file, [] { LeaderBoardCtrl::OnShowAchievementsView.invoke(); },
        [] { LeaderBoardCtrl::OnShowLeaderboardView.invoke(); });
}

}  // namespace

engine::Multicast<> LeaderBoardCtrl::OnShowAchievementsView;
engine::Multicast<> LeaderBoardCtrl::OnShowLeaderboardView;

// The sandbox is asked first, so no local service is made on its account. The reference points
// into what current() holds; don't keep it across SetService or Reset.
SocialService& LeaderBoardCtrl::Service() {
    if (ServiceSandbox::Active())
        return ServiceSandbox::Social();
    if (!current())
        current() = makeLocalService();
    return *current();
}

void LeaderBoardCtrl::SetService(std::shared_ptr<SocialService> service) {
    current() = std::move(service);
}

void LeaderBoardCtrl::Reset() {
    current().reset();
    OnShowAchievementsView.reset();
    OnShowLeaderboardView.reset();
}

void LeaderBoardCtrl::Authenticate() {
    if (ServiceSandbox::Active())
        return;
    Service().Authenticate([](bool success) {
        DebugDevBuild::Log(success ? "Authentication successful" : "Authentication failed");
    });
}

void LeaderBoardCtrl::ReportScore(std::int64_t score, const std::string& leaderboardID) {
    SocialService& service = Service();
    if (!service.IsAuthenticated())
        return;
    // Logged only past the sign-in check, so a score that was never sent does not appear.
    ServiceLog::Instance().AddScore(score);
    service.ReportScore(score, leaderboardID, [](bool success) {
        DebugDevBuild::Log(success ? "Update Score Success" : "Update Score Fail");
    });
}

void LeaderBoardCtrl::ShowLeaderboard(const std::string& leaderboardID, bool) {
    Service().ShowLeaderboardUI(leaderboardID);
}

void LeaderBoardCtrl::ReportAchievements(const std::vector<AchievementData>& achData) {
    // Nothing is reported from a sandbox, and its counters stay as they are.
    if (ServiceSandbox::Active())
        return;
    for (const AchievementData& item : achData) {
        const std::string& name = item.NameAchievs();
        if (name == "10thLevel" || name == "30Points") {
            // Reaching the value is enough: with a value of 10, a best of 9 does nothing and 10
            // unlocks. It is reported again on later calls too.
            if (PrefsCenter::LvlBestScore() >= item.Value())
                UnlockAchievAndroid(item.Id());
        } else if (name == "50Games" || name == "125Games" || name == "300Games") {
            ReportAchievCountGames(item);
        } else if (name == "TotalOf1000Point") {
            int total = PrefsCenter::TotalPoints();
            // Points since the last report: a total of 1200 with 900 reported gives 300. The
            // subtraction is done in 64 bits because two ints can differ by more than an int
            // holds, and the result is clamped back.
            std::int64_t gained =
                static_cast<std::int64_t>(total) - PrefsCenter::TotalPointsReported();
            IncrementAchievs(item.Id(),
                             static_cast<int>(std::clamp<std::int64_t>(gained, INT_MIN, INT_MAX)));
            ReportCounterProgress(item, total);
            // Must follow the computation of gained, which would otherwise come out as 0.
            PrefsCenter::SetTotalPointsReported(total);
        }
    }
    // Runs once after the loop, even for an empty list.
    PrefsCenter::SetGameOversCountReported(PrefsCenter::GameOversCount());
}

void LeaderBoardCtrl::ResetAchievements() {}

void LeaderBoardCtrl::ShowAchievments() {
    Service().ShowAchievementsUI();
}

std::vector<AchievementEntry> LeaderBoardCtrl::AchievementsView(
    const std::vector<AchievementData>& achData) {
    SocialService& service = Service();
    std::vector<AchievementEntry> entries;
    entries.reserve(achData.size());
    for (const AchievementData& item : achData) {
        // The entry is marked unlocked from the same number it shows, so the two cannot disagree.
        double progress = service.Progress(item.Id());
        entries.push_back({item.Id(), item.Title(), progress, progress >= 100.0});
    }
    return entries;
}

std::int64_t LeaderBoardCtrl::BestScore(const std::string& leaderboardID) {
    return Service().BestScore(leaderboardID);
}

// Platform services with incremental achievements would take the steps here; the local
// service keeps percentages, which ReportCounterProgress gives it.
void LeaderBoardCtrl::IncrementAchievs(const std::string&, int) {}

void LeaderBoardCtrl::ReportAchievCountGames(const AchievementData& item) {
    ReportCounterProgress(item, PrefsCenter::GameOversCount());
}

// 30 of 50 gives 60, and 70 of 50 is capped at 100. The counter is tested first, so nothing
// counted gives 0 even when the value is 0. The doubles keep 30 / 50 from becoming an integer 0.
double LeaderBoardCtrl::CounterProgress(int counter, int value) {
    if (counter <= 0)
        return 0.0;
    if (value <= 0)
        return 100.0;
    return std::min(100.0, 100.0 * static_cast<double>(counter) / static_cast<double>(value));
}

void LeaderBoardCtrl::ReportCounterProgress(const AchievementData& item, int counter) {
    const double progress = CounterProgress(counter, item.Value());
    // Nothing counted yet is nothing to tell.
    if (progress <= 0.0)
        return;
    ++ServiceLog::Instance().achievementsReported;
    // The empty answer means that nobody waits for the result.
    Service().ReportProgress(item.Id(), progress, {});
}

void LeaderBoardCtrl::UnlockAchievAndroid(const std::string& id) {
    ++ServiceLog::Instance().achievementsReported;
    Service().ReportProgress(id, 100.0, {});
}

}  // namespace Vantry
