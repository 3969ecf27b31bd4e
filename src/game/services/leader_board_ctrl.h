#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/multicast.h"
#include "game/services/leader_board_settings.h"
#include "game/services/social_service.h"

namespace Vantry {

// What the game's achievements view lists for one achievement.
struct AchievementEntry {
    std::string id;
    std::string title;
    double progress = 0.0;  // percent, 0 to 100
    bool unlocked = false;  // progress reached 100
};

// The leaderboard and achievements operations over the social service in use (Service()):
// sign-in at start, the best level to the leaderboard, achievement rules, the achievements
// screen. Scores and achievement reports that reach the service are written to the
// ServiceLog.
class LeaderBoardCtrl {
  public:
    LeaderBoardCtrl() = delete;

    // Raised when the achievements screen is asked for and the service has none of its own
    // (desktop): the menus open the game's achievements view. Starts with one empty handler.
    static engine::Multicast<> OnShowAchievementsView;
    // The same for the leaderboard's screen (ShowLeaderboard): the menus open the game's view
    // with the leaderboard's title. Starts with one empty handler.
    static engine::Multicast<> OnShowLeaderboardView;

    // Signs the local player in; the answer is written to the development log.
    static void Authenticate();
    // Reports the score to that leaderboard when the player is signed in; otherwise nothing.
    static void ReportScore(std::int64_t score, const std::string& leaderboardID);
    // Opens the social service's screen of that leaderboard (on desktop the game's view of the
    // best score and the achievements). doOpenDirectly is for services with a list of boards.
    static void ShowLeaderboard(const std::string& leaderboardID, bool doOpenDirectly);
    // Applies each achievement's rule in order, then sets "GameOversCountReported" to
    // "GameOverCountSum". A threshold achievement that is reached is reported with progress
    // 100. A count-of-games achievement is reported with the game overs ("GameOverCountSum")
    // as a share of its value, and the total-points one with "TotalPoints" so, in percent and
    // at most 100, each time (the service keeps the highest); one with nothing counted yet is
    // not reported.
    static void ReportAchievements(const std::vector<AchievementData>& achData);
    // No effect.
    static void ResetAchievements();
    // Opens the social service's achievements screen.
    static void ShowAchievments();

    // For the game's achievements view: each achievement with its title and progress, in
    // the authored order, and the leaderboard's best score.
    static std::vector<AchievementEntry> AchievementsView(
        const std::vector<AchievementData>& achData);
    static std::int64_t BestScore(const std::string& leaderboardID);

    // The service in use. On first use: the local service in the player's data folder (kept
    // in memory, with an error line, when there is no data folder).
    static SocialService& Service();
    // nullptr goes back to making the local service on next use.
    static void SetService(std::shared_ptr<SocialService> service);
    // Back to a fresh process's state: no service made yet, the view callback emptied.
    static void Reset();

    // counter / value in percent, from 0 to 100; a value of 0 or less is reached by any count.
    static double CounterProgress(int counter, int value);

  private:
    static void IncrementAchievs(const std::string& id, int steps);
    static void ReportCounterProgress(const AchievementData& item, int counter);
    static void UnlockAchievAndroid(const std::string& id);
    static void ReportAchievCountGames(const AchievementData& item);
};

}  // namespace Vantry
