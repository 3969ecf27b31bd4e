#pragma once

#include <optional>
#include <string>

namespace engine {
class Resources;
}

namespace Vantry {

// The rating configuration, "Settings/RateData".
struct RateData {
    bool isEnabled = false;  // part of the file; unused
    std::string urlAndroid;  // store page of the rate-us "yes", everywhere but iOS
    std::string urlIOS;
    int showAfter = 0;  // part of the file; unused

    // The store page for this platform.
    const std::string& Url() const;

    template <class V>
    void visitFields(V& v) {
        v.field("isEnabled", isEnabled);
        v.field("urlAndroid", urlAndroid);
        v.field("urlIOS", urlIOS);
        v.field("showAfter", showAfter);
    }
};

// The ads configuration, "Settings/AdsData".
struct AdsData {
    bool isVidoraEnabled = false;  // unused
    int revivePassedLevel = 0;     // unused
    int reviveShowEvery = 0;       // unused
    // Game overs between two coins-for-a-video offers.
    int coinsRewFrequency = 0;
    // The reward of that offer: minCoins included to maxCoins excluded.
    int minCoins = 0;
    int maxCoins = 0;
    // Interstitials after game overs, and the facade's initialisation at start.
    bool isAdmobEnabled = false;
    std::string admobIdAndroid;
    std::string admobIdIOS;
    // Game overs between two interstitials (an interval, whatever its name says).
    int interAdChance = 0;

    template <class V>
    void visitFields(V& v) {
        v.field("isVidoraEnabled", isVidoraEnabled);
        v.field("revivePassedLevel", revivePassedLevel);
        v.field("reviveShowEvery", reviveShowEvery);
        v.field("coinsRewFrequency", coinsRewFrequency);
        v.field("minCoins", minCoins);
        v.field("maxCoins", maxCoins);
        v.field("isAdmobEnabled", isAdmobEnabled);
        v.field("admobIdAndroid", admobIdAndroid);
        v.field("admobIdIOS", admobIdIOS);
        v.field("interAdChance", interAdChance);
    }
};

// The rating and ads configuration, read once when the game controller starts and held for
// the run. A record whose file is missing or cannot be used is absent (Rate() or Ads() gives
// nullptr), and an absent ads record means no interstitials and no video offers.
//
// Error lines: a missing file gives "Count find file at path Resources/<path>" and then
// "Rate data is null" (or "Ads data is null"). A file that is there but is not valid JSON, not
// an object, or holds a value of the wrong kind gives the reader's lines naming the file and
// the key, and that record counts as absent: half a configuration (an interval read as 0,
// say) would ask for an ad at every game over.
class InitData {
  public:
    // Reads both files from the running engine's resources.
    InitData();
    explicit InitData(engine::Resources& resources);

    const RateData* Rate() const { return rate_ ? &*rate_ : nullptr; }
    const AdsData* Ads() const { return ads_ ? &*ads_ : nullptr; }

    // Interstitials after game overs and the facade's set-up: the ads record is there and
    // says so.
    bool InterstitialsEnabled() const { return ads_ && ads_->isAdmobEnabled; }
    // The coins-for-a-video offer may be made at all (it also needs a ready video).
    bool VideoOffersEnabled() const { return ads_.has_value(); }

  private:
    explicit InitData(engine::Resources* resources);

    std::optional<RateData> rate_;
    std::optional<AdsData> ads_;
};

}  // namespace Vantry
