#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/multicast.h"

namespace engine {
class PrefStore;
}

namespace Vantry {

// The one place where the player's persistent state is named: every key, its kind and what an
// absent key reads as. Reads and writes go straight to the attached preference store on every
// call (no cache here; the store commits each write before returning). A static facade, so that
// any game class may name a preference; the composition root attaches the engine's store when
// the game starts and detaches it when the game stops.
//
// Style: a property `X` has a getter `PrefsCenter::X()` and a setter `PrefsCenter::SetX(value)`.
//
// Kinds: int (absent reads 0); bool, stored as 1 or 0 and read as true only for exactly 1
// (absent reads false); string (absent reads ""). Theme names are kept in lower case.
// Without an attached store reads give the empty value and writes are dropped, with an error
// line.
class PrefsCenter {
  public:
    static inline const std::string kCoinsCount = "CoinsCount";
    static inline const std::string kLvlBestScore = "BestLevelScore";
    static inline const std::string kGameOversCount = "GameOverCountSum";
    static inline const std::string kGameOversCountReported = "GameOversCountReported";
    static inline const std::string kIsSoundOn = "IsSoundOn";
    static inline const std::string kIsRateUs = "IsRateUsShowed";
    static inline const std::string kIsTutorialPassed = "IsTutorialPassed";
    static inline const std::string kSessions = "Sessions";
    static inline const std::string kGiftCount = "GiftCount";
    static inline const std::string kTotalPoints = "TotalPoints";
    static inline const std::string kTotalPointsReported = "TotalPointsReported";
    static inline const std::string kRewVideoCount = "RewVideoCount";
    static inline const std::string kThemeUnlockPrefix = "IsThemeUnlock";
    static inline const std::string kCurrentTheme = "CurrentTheme";

    PrefsCenter() = delete;

    // Reads and writes go to `store` from now on; it must outlive the attachment.
    static void Attach(engine::PrefStore& store);
    static void Detach();
    static bool IsAttached();

    // Raised after every write of the coin balance (SetCoinsCount, AddCoins: pick-ups, the
    // chip-in bonus, gifts, rewards, purchases) with the balance as stored. Every view that
    // shows the balance subscribes while it is on screen; bind a shared object (held weakly)
    // or remove the handler when the view goes. VantryGame empties it at each start.
    static inline engine::Multicast<int> OnCoinsChanged;

    // The coin balance. The store itself enforces no bound, so it may go below zero.
    static int CoinsCount();
    static void SetCoinsCount(int value);
    // Adds (or, when negative, takes) coins; the balance saturates at the int limits instead of
    // wrapping round. Use this rather than SetCoinsCount(CoinsCount() + n).
    static void AddCoins(int amount);

    static int LvlBestScore();
    static void SetLvlBestScore(int value);
    static int GameOversCount();
    static void SetGameOversCount(int value);
    // The counters' adds saturate at the int limits (SaturatingAdd): use them rather than
    // SetX(X() + n), whose sum would overflow first.
    static void AddGameOversCount(int amount);
    static int GameOversCountReported();
    static void SetGameOversCountReported(int value);
    static int Sessions();
    static void SetSessions(int value);
    static void AddSessions(int amount);
    static int GiftCount();
    static void SetGiftCount(int value);
    static int TotalPoints();
    static void SetTotalPoints(int value);
    static void AddTotalPoints(int amount);
    static int TotalPointsReported();
    static void SetTotalPointsReported(int value);
    static int RewVideoCount();
    static void SetRewVideoCount(int value);

    static bool IsSoundOn();
    static void SetIsSoundOn(bool value);
    static bool IsRateUs();
    static void SetIsRateUs(bool value);
    static bool IsTutorialPassed();
    static void SetIsTutorialPassed(bool value);

    // Key "IsThemeUnlock" + the theme name in lower case.
    static bool GetIsThemeUnlock(std::string_view themeName);
    static void SetIsThemeUnlock(std::string_view themeName, bool isUnlocked);

    // Always lower case; "" when no theme was ever chosen.
    static std::string CurrentTheme();
    static void SetCurrentTheme(std::string_view themeName);
    // Makes the theme current, then marks it unlocked.
    static void SelectTheme(std::string_view themeName);
    // A purchase: the balance lowered by `price`, the theme unlocked and made current, as one
    // commit of the store (all three kept or none), then OnCoinsChanged with the stored
    // balance. False when nothing was kept.
    static bool BuyTheme(std::string_view themeName, int price);

    // Runs the writes in `writes` as one commit of the store (see PrefStore::writeTogether).
    static bool WriteTogether(const std::function<void()>& writes);

    // The achievement identifier is the key itself.
    static bool GetIsAchievUnlocked(std::string_view id);
    // True when the 1 was stored (read back from the store), false when it was refused.
    static bool SetIsAchievUnlocked(std::string_view id);

    // The key a theme's unlock flag lives under.
    static std::string ThemeUnlockKey(std::string_view themeName);
    // ASCII letters lowered; other bytes (UTF-8 included) unchanged.
    static std::string ToLower(std::string_view text);

  private:
    static int getInt(std::string_view key);
    static void setInt(std::string_view key, int value);
    static bool getBool(std::string_view key);
    static void setBool(std::string_view key, bool value);
};

}  // namespace Vantry
