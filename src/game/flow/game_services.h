#pragma once

#include <string>

#include "engine/core/multicast.h"

namespace Vantry {

// The settings of the ads configuration ("Settings/AdsData") the flow reads.
struct AdsConfig {
    // Interstitials after game overs, and the ad facade's set-up at start.
    bool isAdmobEnabled = false;
    // Game overs between two interstitials (an interval, whatever its name says).
    int interAdChance = 0;
    // Game overs between two coins-for-a-video offers, and the reward: minCoins included to
    // maxCoins excluded.
    int coinsRewFrequency = 0;
    int minCoins = 0;
    int maxCoins = 0;

    template <class V>
    void visitFields(V& v) {
        v.field("isAdmobEnabled", isAdmobEnabled);
        v.field("interAdChance", interAdChance);
        v.field("coinsRewFrequency", coinsRewFrequency);
        v.field("minCoins", minCoins);
        v.field("maxCoins", maxCoins);
    }
};

// The store pages of the rating configuration ("Settings/RateData").
struct RateConfig {
    std::string urlAndroid;
    std::string urlIOS;

    template <class V>
    void visitFields(V& v) {
        v.field("urlAndroid", urlAndroid);
        v.field("urlIOS", urlIOS);
    }
};

// What the game flow and the menus ask of the player services: the rating and ads
// configuration, the ad facade, the host ad bridge, the leaderboard sign-in and the URL
// opener. The composition root binds one implementation; tests bind a scripted one.
class GameServices {
  public:
    virtual ~GameServices() = default;

    // Reads the rating and ads configuration; called once, by the controller's Initialize.
    virtual void LoadConfig() = 0;
    // nullptr while the record is absent (its file missing or unusable). An absent ads record
    // means no interstitials and no video offers.
    virtual const AdsConfig* Ads() const = 0;
    virtual const RateConfig* Rate() const = 0;

    // Sign in at start (the leaderboard settings' doAuthenticate).
    virtual bool DoAuthenticate() const = 0;
    virtual void Authenticate() = 0;

    // The ad facade.
    virtual void InitAdmob() = 0;
    virtual void AdmobShowinterstitial() = 0;
    virtual void RewardedVideo() = 0;
    virtual bool IsVidoraAdsReady() const = 0;
    // Raised once for each rewarded video asked for through RewardedVideo that was watched
    // to the end.
    virtual engine::Multicast<>& OnRewVideoFinished() = 0;

    // The host ad bridge directly: the interstitial the HUD asks for when a new hole starts.
    virtual void ShowBridgeInterstitial() = 0;

    // Opens a page of the configuration (the rating page, the like link).
    virtual void OpenUrl(const std::string& url) = 0;

    // The leaderboard and achievements (the leaderboard settings and the social service).
    virtual bool UseAchievs() const = 0;
    virtual const std::string& LeaderboardID() const = 0;
    virtual void ReportScore(long long score) = 0;
    virtual void ShowLeaderboard() = 0;
    virtual void ReportAchievements() = 0;
    virtual void ShowAchievements() = 0;

    // Sharing: the screenshot of the screen as it is now, then the share of it with the
    // message made from the run's level score.
    virtual void MakeScreenShot() = 0;
    virtual void ShareScreenshotWithText(int levelScore) = 0;

    // Ends the application cleanly after this frame.
    virtual void Quit() = 0;
};

}  // namespace Vantry
