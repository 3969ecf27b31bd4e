/*
 * Gives the game named access to its persistent values through one attached preference store. The
 * accessors reach it through store(), which logs an error when nothing is attached, and most of
 * them go by way of getInt, setInt and the bool pair built on those. Changes to the coin balance
 * also raise OnCoinsChanged with the value read back from the store. Attach has to come before the
 * first access for values to be read or kept.
 */
#include "game/services/prefs_center.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/util/saturating.h"

namespace Vantry {
namespace {

// Returns a reference to the one shared pointer, so Attach and Detach can assign through the call.
// The store is not owned here.
engine::PrefStore*& attached() {
    static engine::PrefStore* current = nullptr;
    return current;
}

// Logs on every failed access. IsAttached reads the pointer directly, so asking the question
// writes no error line.
engine::PrefStore* store() {
    engine::PrefStore* prefs = attached();
    if (!prefs)
        engine::Log::error("PrefsCenter: no engine is running, the preference is not reached");
    return prefs;
}

}  // namespace

void PrefsCenter::Attach(engine::PrefStore& store) {
    attached() = &store;
}

void PrefsCenter::Detach() {
    attached() = nullptr;
}

bool PrefsCenter::IsAttached() {
    return attached() != nullptr;
}

// The 0 given without a store looks the same as a stored 0; IsAttached tells the two apart.
int PrefsCenter::getInt(std::string_view key) {
    engine::PrefStore* prefs = store();
    return prefs ? prefs->getInt(key) : 0;
}

void PrefsCenter::setInt(std::string_view key, int value) {
    if (engine::PrefStore* prefs = store())
        prefs->setInt(key, value);
}

// A stored 2 or -1 reads as false, which is why setBool writes exactly 1 for true.
bool PrefsCenter::getBool(std::string_view key) {
    return getInt(key) == 1;
}

void PrefsCenter::setBool(std::string_view key, bool value) {
    setInt(key, value ? 1 : 0);
}

int PrefsCenter::CoinsCount() {
    return getInt(kCoinsCount);
}
void PrefsCenter::SetCoinsCount(int value) {
    // Without this check a missing store would still raise the event, and the views would be told
    // a balance of 0.
    if (!store())
        return;
    setInt(kCoinsCount, value);
    // What the store holds now, so a view never shows a balance that was not kept.
    OnCoinsChanged.invoke(CoinsCount());
}
// Goes through SetCoinsCount so that the views are told. A balance of 2147483640 plus 100 stops at
// 2147483647.
void PrefsCenter::AddCoins(int amount) {
    SetCoinsCount(SaturatingAdd(CoinsCount(), amount));
}

int PrefsCenter::LvlBestScore() {
    return getInt(kLvlBestScore);
}
// Stores the value as given, without comparing it to the old one, so a caller that wants to keep
// the best must compare first.
void PrefsCenter::SetLvlBestScore(int value) {
    setInt(kLvlBestScore, value);
}
int PrefsCenter::GameOversCount() {
    return getInt(kGameOversCount);
}
void PrefsCenter::SetGameOversCount(int value) {
    setInt(kGameOversCount, value);
}
void PrefsCenter::AddGameOversCount(int amount) {
    SetGameOversCount(SaturatingAdd(GameOversCount(), amount));
}
int PrefsCenter::GameOversCountReported() {
    return getInt(kGameOversCountReported);
}
void PrefsCenter::SetGameOversCountReported(int value) {
    setInt(kGameOversCountReported, value);
}
int PrefsCenter::Sessions() {
    return getInt(kSessions);
}
void PrefsCenter::SetSessions(int value) {
    setInt(kSessions, value);
}
void PrefsCenter::AddSessions(int amount) {
    SetSessions(SaturatingAdd(Sessions(), amount));
}
int PrefsCenter::GiftCount() {
    return getInt(kGiftCount);
}
void PrefsCenter::SetGiftCount(int value) {
    setInt(kGiftCount, value);
}
int PrefsCenter::TotalPoints() {
    return getInt(kTotalPoints);
}
void PrefsCenter::SetTotalPoints(int value) {
    setInt(kTotalPoints, value);
}
void PrefsCenter::AddTotalPoints(int amount) {
    SetTotalPoints(SaturatingAdd(TotalPoints(), amount));
}
int PrefsCenter::TotalPointsReported() {
    return getInt(kTotalPointsReported);
}
// The reported total has its own key, and writing it leaves TotalPoints as it was. The game-over
// pair works the same way.
void PrefsCenter::SetTotalPointsReported(int value) {
    setInt(kTotalPointsReported, value);
}
int PrefsCenter::RewVideoCount() {
    return getInt(kRewVideoCount);
}
void PrefsCenter::SetRewVideoCount(int value) {
    setInt(kRewVideoCount, value);
}

bool PrefsCenter::IsSoundOn() {
    return getBool(kIsSoundOn);
}
void PrefsCenter::SetIsSoundOn(bool value) {
    setBool(kIsSoundOn, value);
}
bool PrefsCenter::IsRateUs() {
    return getBool(kIsRateUs);
}
void PrefsCenter::SetIsRateUs(bool value) {
    setBool(kIsRateUs, value);
}
bool PrefsCenter::IsTutorialPassed() {
    return getBool(kIsTutorialPassed);
}
void PrefsCenter::SetIsTutorialPassed(bool value) {
    setBool(kIsTutorialPassed, value);
}

// Works on the ASCII range alone instead of asking the locale, so a theme name gives the same key
// on every system.
std::string PrefsCenter::ToLower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// "Ocean" and "OCEAN" both give "IsThemeUnlockocean", so the spelling a caller uses does not split
// the flag in two.
std::string PrefsCenter::ThemeUnlockKey(std::string_view themeName) {
    return kThemeUnlockPrefix + ToLower(themeName);
}

bool PrefsCenter::GetIsThemeUnlock(std::string_view themeName) {
    return getBool(ThemeUnlockKey(themeName));
}
void PrefsCenter::SetIsThemeUnlock(std::string_view themeName, bool isUnlocked) {
    setBool(ThemeUnlockKey(themeName), isUnlocked);
}

// Lowered on reading as well as on writing, so a value stored with capitals still matches.
std::string PrefsCenter::CurrentTheme() {
    engine::PrefStore* prefs = store();
    return prefs ? ToLower(prefs->getString(kCurrentTheme)) : std::string();
}
void PrefsCenter::SetCurrentTheme(std::string_view themeName) {
    if (engine::PrefStore* prefs = store())
        prefs->setString(kCurrentTheme, ToLower(themeName));
}
// These are two separate writes unless the caller wraps them in WriteTogether, as BuyTheme does.
void PrefsCenter::SelectTheme(std::string_view themeName) {
    SetCurrentTheme(themeName);
    SetIsThemeUnlock(themeName, true);
}

// The price is not compared with the balance: 50 coins and a price of 80 leave -30. Whether the
// player can afford the theme is for the caller to settle first.
bool PrefsCenter::BuyTheme(std::string_view themeName, int price) {
    // The balance is told once the purchase is kept (or not), never half-way through it.
    const bool kept = WriteTogether([&] {
        // Uses setInt because SetCoinsCount would raise OnCoinsChanged inside the commit, before
        // its outcome is known.
        setInt(kCoinsCount, SaturatingSubtract(CoinsCount(), price));
        SelectTheme(themeName);
    });
    // Raised after a refused purchase too, with whatever balance the store then holds.
    if (store())
        OnCoinsChanged.invoke(CoinsCount());
    return kept;
}

// Without a store the writes are not run at all and the answer is false.
bool PrefsCenter::WriteTogether(const std::function<void()>& writes) {
    engine::PrefStore* prefs = store();
    return prefs ? prefs->writeTogether(writes) : false;
}

// The identifier gets no prefix, so it must differ from the key constants of this class and from
// the theme unlock keys, or the two would share one entry.
bool PrefsCenter::GetIsAchievUnlocked(std::string_view id) {
    return getBool(id);
}
bool PrefsCenter::SetIsAchievUnlocked(std::string_view id) {
    engine::PrefStore* prefs = store();
    if (!prefs)
        return false;
    prefs->setInt(id, 1);
    return prefs->getInt(id) == 1;
}

}  // namespace Vantry
