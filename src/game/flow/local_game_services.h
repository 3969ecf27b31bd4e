#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/game_services.h"

namespace engine {
class Resources;
}

namespace Vantry {

// The player services of a desktop build without ad network or social service: the rating
// and ads configuration read from the game's resources, sign-in that always succeeds, ad
// requests that show nothing (no video is ever ready or finished) and URLs that are only
// written to the log. Counts what was asked, for reports and tests.
class LocalGameServices final : public GameServices {
  public:
    // `quit` ends the application (the engine's quit request).
    LocalGameServices(engine::Resources& resources, std::function<void()> quit);

    // Reads "Settings/RateData" and "Settings/AdsData". A missing file gives "Count find file
    // at path Resources/<path>" and "Rate data is null" (or "Ads data is null"); a file that
    // cannot be read whole gives the reader's lines and its record stays absent too.
    void LoadConfig() override;
    const AdsConfig* Ads() const override { return ads ? &*ads : nullptr; }
    const RateConfig* Rate() const override { return rate ? &*rate : nullptr; }

    bool DoAuthenticate() const override { return true; }
    void Authenticate() override;
    void InitAdmob() override { admobReady = true; }
    void AdmobShowinterstitial() override;
    void RewardedVideo() override { ++rewardedVideos; }
    bool IsVidoraAdsReady() const override { return false; }
    engine::Multicast<>& OnRewVideoFinished() override { return rewVideoFinished; }
    void ShowBridgeInterstitial() override { ++interstitials; }
    void OpenUrl(const std::string& url) override;

    bool UseAchievs() const override { return true; }
    const std::string& LeaderboardID() const override { return leaderboardId; }
    void ReportScore(long long score) override;
    void ShowLeaderboard() override {}
    void ReportAchievements() override { ++achievementsReported; }
    void ShowAchievements() override {}
    void MakeScreenShot() override { ++screenshots; }
    void ShareScreenshotWithText(int levelScore) override;
    void Quit() override;

    int interstitials = 0;
    int rewardedVideos = 0;
    int achievementsReported = 0;
    int screenshots = 0;
    std::vector<std::string> urls;
    std::vector<long long> scoresReported;
    std::vector<int> shares;

  private:
    engine::Resources* resources;
    std::optional<AdsConfig> ads;
    std::optional<RateConfig> rate;
    engine::Multicast<> rewVideoFinished;
    std::function<void()> quit;
    std::string leaderboardId = "vantry.golf.best_level";
    bool admobReady = false;
};

}  // namespace Vantry
