#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantry {

// What the player services were asked to do since the process started, for the run report:
// ad requests that reached the host ad bridge, whether a bottom banner is up, scores and
// achievement progress handed to the social service, shares and URLs. The services write it;
// the report reads it. Lists keep their first kMaxListed entries; the counts keep counting.
class ServiceLog {
  public:
    static constexpr std::size_t kMaxListed = 1000;

    struct Share {
        std::string path;  // where the picture went (desktop: the copy in the pictures folder)
        std::string text;
    };
    struct Url {
        std::string url;
        bool opened = false;  // false when refused or when the system could not open it
    };

    // Every interstitial request that reached the bridge (the ad facade and the in-game start).
    int interstitials = 0;
    // Every rewarded-video request that reached the bridge.
    int rewardedVideos = 0;
    // A bottom banner was asked for and not closed since.
    bool banner = false;
    std::vector<std::int64_t> scoresReported;
    int achievementsReported = 0;
    std::vector<Share> shares;
    std::vector<Url> urls;

    static ServiceLog& Instance();
    // Back to a fresh process's state (tests).
    static void Reset();

    void AddScore(std::int64_t score);
    void AddShare(std::string path, std::string text);
    void AddUrl(std::string url, bool opened);
};

}  // namespace Vantry
