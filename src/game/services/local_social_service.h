#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/record_file.h"
#include "game/services/social_service.h"

namespace Vantry {

// The social service on desktop, kept by the game itself in the player's data folder
// (kFileName). Sign-in always succeeds. A leaderboard keeps its best score and an achievement
// its highest progress (at most 100), as platform services do; every accepted report is saved
// before it is answered, replacing the file atomically. Reports before sign-in are refused,
// like a platform service's. ShowAchievementsUI and ShowLeaderboardUI hand over to the game's
// own view.
//
// The file (format 1):
//   {"format": 1,
//    "leaderboards": [{"id": "...", "best": 12}],
//    "achievements": [{"id": "...", "progress": 100.0}]}
// One that cannot be used is moved aside with one error line and play goes on from scratch
// (see engine::RecordFile). Scores beyond the int range are kept at its ends.
class LocalSocialService final : public SocialService {
  public:
    static inline const std::string kFileName = "social.json";
    static constexpr int kFormat = 1;

    // An empty path keeps everything in memory. showView opens the game's achievements view,
    // showBoard its leaderboard view (nothing when empty).
    LocalSocialService(std::filesystem::path file, std::function<void()> showView,
                       std::function<void()> showBoard = {});

    void Authenticate(Answer answer) override;
    bool IsAuthenticated() const override { return signedIn_; }
    void ReportScore(std::int64_t score, const std::string& leaderboardId, Answer answer) override;
    void ReportProgress(const std::string& achievementId, double progress, Answer answer) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;

    std::int64_t BestScore(const std::string& leaderboardId) const override;
    double Progress(const std::string& achievementId) const override;

    // How the file was found when the service opened.
    engine::RecordFile::Opened OpenedAs() const { return openedAs_; }

  private:
    struct Board {
        std::string id;
        int best = 0;
        template <class V>
        void visitFields(V& v) {
            v.field("id", id);
            v.field("best", best);
        }
    };
    struct Achievement {
        std::string id;
        float progress = 0.0f;
        template <class V>
        void visitFields(V& v) {
            v.field("id", id);
            v.field("progress", progress);
        }
    };
    struct Stored {
        int format = kFormat;
        std::vector<Board> leaderboards;
        std::vector<Achievement> achievements;
        template <class V>
        void visitFields(V& v) {
            v.field("format", format);
            v.field("leaderboards", leaderboards);
            v.field("achievements", achievements);
        }
    };

    static std::string Check(const Stored& stored);
    // Saves and answers: true when the change reached the file (or the service is in memory).
    void SaveAndAnswer(const Answer& answer);

    engine::RecordFile file_;
    std::function<void()> showView_;
    std::function<void()> showBoard_;
    Stored stored_;
    engine::RecordFile::Opened openedAs_ = engine::RecordFile::Opened::Fresh;
    bool signedIn_ = false;
};

}  // namespace Vantry
