#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Vantry {

// The platform's social service as the game uses it: sign-in of the local player, score
// reports to a leaderboard, achievement progress reports, and the service's achievements
// screen. Answers come on the game's main thread, at once or later.
//
// BestScore and Progress are what the service keeps, for the game's own achievements view.
class SocialService {
  public:
    using Answer = std::function<void(bool success)>;

    virtual ~SocialService() = default;

    virtual void Authenticate(Answer answer) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId,
                             Answer answer) = 0;
    // Progress in percent; 100 or more unlocks.
    virtual void ReportProgress(const std::string& achievementId, double progress,
                                Answer answer) = 0;
    virtual void ShowAchievementsUI() = 0;
    // The service's screen of that leaderboard; a service without one does nothing.
    virtual void ShowLeaderboardUI(const std::string& leaderboardId) { (void)leaderboardId; }

    // The best score reported to that leaderboard; 0 when none.
    virtual std::int64_t BestScore(const std::string& leaderboardId) const = 0;
    // The highest progress reported for that achievement, 0 to 100; 0 when none.
    virtual double Progress(const std::string& achievementId) const = 0;
};

}  // namespace Vantry
