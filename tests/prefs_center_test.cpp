// PrefsCenter: the exact keys, the kinds and their empty values, theme names in lower case,
// the coin balance that never wraps, and a store that refuses writes.
#include <gtest/gtest.h>

#include <vector>

#include <climits>
#include <iterator>
#include <string>
#include <utility>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/services/prefs_center.h"
#include "game_fixture.h"

namespace {

using Vantry::PrefsCenter;

// Ties a literal store key to its accessor pair. Plain function pointers fit because PrefsCenter's
// accessors are static, so a single loop can check every row.
struct IntProperty {
    const char* key;
    int (*get)();
    void (*set)(int);
};

// The keys are spelled out here on purpose: a key changed in PrefsCenter fails the tests even when
// its getter and setter still agree with each other. Some keys differ from the accessor names,
// such as BestLevelScore behind LvlBestScore. Each key must appear once, since a test compares the
// row count with the number of stored entries.
const IntProperty kIntProperties[] = {
    {"CoinsCount", &PrefsCenter::CoinsCount, &PrefsCenter::SetCoinsCount},
    {"BestLevelScore", &PrefsCenter::LvlBestScore, &PrefsCenter::SetLvlBestScore},
    {"GameOverCountSum", &PrefsCenter::GameOversCount, &PrefsCenter::SetGameOversCount},
    {"GameOversCountReported", &PrefsCenter::GameOversCountReported,
     &PrefsCenter::SetGameOversCountReported},
    {"Sessions", &PrefsCenter::Sessions, &PrefsCenter::SetSessions},
    {"GiftCount", &PrefsCenter::GiftCount, &PrefsCenter::SetGiftCount},
    {"TotalPoints", &PrefsCenter::TotalPoints, &PrefsCenter::SetTotalPoints},
    {"TotalPointsReported", &PrefsCenter::TotalPointsReported,
     &PrefsCenter::SetTotalPointsReported},
    {"RewVideoCount", &PrefsCenter::RewVideoCount, &PrefsCenter::SetRewVideoCount},
};

// The bool accessors still sit on int entries, so the tests below check the key with getInt.
struct BoolProperty {
    const char* key;
    bool (*get)();
    void (*set)(bool);
};

const BoolProperty kBoolProperties[] = {
    {"IsSoundOn", &PrefsCenter::IsSoundOn, &PrefsCenter::SetIsSoundOn},
    {"IsRateUsShowed", &PrefsCenter::IsRateUs, &PrefsCenter::SetIsRateUs},
    {"IsTutorialPassed", &PrefsCenter::IsTutorialPassed, &PrefsCenter::SetIsTutorialPassed},
};

class PrefsCenterTest : public GameFixture {
  protected:
    // Hands out the engine's own store by reference, so a test can write behind PrefsCenter's
    // back, or move the store out and assign it back in place.
    engine::PrefStore& store() { return engine().prefs(); }
};

TEST_F(PrefsCenterTest, AFreshInstallReadsAsEmpty) {
    for (const IntProperty& p : kIntProperties)
        EXPECT_EQ(p.get(), 0) << p.key;
    for (const BoolProperty& p : kBoolProperties)
        EXPECT_FALSE(p.get()) << p.key;
    EXPECT_EQ(PrefsCenter::CurrentTheme(), "");
    EXPECT_FALSE(PrefsCenter::GetIsThemeUnlock("Normal"));
    EXPECT_FALSE(PrefsCenter::GetIsThemeUnlock(""));
    EXPECT_FALSE(PrefsCenter::GetIsAchievUnlocked("CgkI_first_hole"));
    // Comes last so that it covers every read above: a getter that saved its default would leave
    // an entry here.
    EXPECT_TRUE(store().entries().empty()) << "reading writes nothing";
}

TEST_F(PrefsCenterTest, IntPropertiesLiveUnderTheirOwnKeys) {
    // Every property gets its own value (11, 18, 25 and so on up to 67), so two properties sharing
    // a key could not both pass.
    int value = 11;
    for (const IntProperty& p : kIntProperties) {
        p.set(value);
        EXPECT_EQ(store().getInt(p.key), value) << p.key;
        // The setter was checked through the store; now the store is written directly to check the
        // getter alone. The changed sign proves the getter does not return what the setter was
        // last given.
        store().setInt(p.key, -value);
        EXPECT_EQ(p.get(), -value) << p.key;
        value += 7;
    }
    // One key per property: nothing else was written.
    EXPECT_EQ(store().entries().size(), std::size(kIntProperties));
}

TEST_F(PrefsCenterTest, BoolsAreStoredAsOneOrZeroAndOnlyOneReadsTrue) {
    for (const BoolProperty& p : kBoolProperties) {
        p.set(true);
        EXPECT_EQ(store().getInt(p.key), 1) << p.key;
        EXPECT_TRUE(p.get()) << p.key;
        p.set(false);
        // A missing key also reads as false, so only hasKey shows that false is saved as a real 0
        // and not by deleting the entry.
        EXPECT_TRUE(store().hasKey(p.key)) << p.key;
        EXPECT_EQ(store().getInt(p.key), 0) << p.key;
        EXPECT_FALSE(p.get()) << p.key;
        // The rule is "equals 1", not "is not zero": these values would all read true under a
        // plain int-to-bool conversion.
        for (int other : {2, -1, INT_MAX}) {
            store().setInt(p.key, other);
            EXPECT_FALSE(p.get()) << p.key << " holding " << other;
        }
        // Text reads as the number it spells, and other text as no number.
        engine::Log::setEcho(false);
        store().setString(p.key, "1");
        EXPECT_TRUE(p.get()) << p.key;
        store().setString(p.key, "yes");
        EXPECT_FALSE(p.get()) << p.key;
        engine::Log::setEcho(true);
    }
}

TEST_F(PrefsCenterTest, ThemeUnlocksAreKeyedByTheLowerCaseName) {
    PrefsCenter::SetIsThemeUnlock("Winter", true);
    EXPECT_EQ(store().getInt("IsThemeUnlockwinter"), 1);
    EXPECT_FALSE(store().hasKey("IsThemeUnlockWinter"));
    EXPECT_TRUE(PrefsCenter::GetIsThemeUnlock("WINTER"));
    EXPECT_TRUE(PrefsCenter::GetIsThemeUnlock("winter"));
    EXPECT_FALSE(PrefsCenter::GetIsThemeUnlock("Desert"));

    // A third spelling reaches the same entry, so this locks the theme that "Winter" unlocked
    // instead of adding a second flag.
    PrefsCenter::SetIsThemeUnlock("wINTER", false);
    EXPECT_FALSE(PrefsCenter::GetIsThemeUnlock("Winter"));
    EXPECT_EQ(store().getInt("IsThemeUnlockwinter"), 0);
}

TEST_F(PrefsCenterTest, ThemeKeysLowerExactlyTheAsciiCapitals) {
    struct Case {
        const char* name;
        const char* lowered;
    };
    const Case cases[] = {
        {"Zen", "zen"},
        {"AZ", "az"},
        {"az", "az"},
        {"Normal", "normal"},
        {"NiGhT sKy", "night sky"},
        {"Level_10-B", "level_10-b"},
        // The bytes on each side of 'A'..'Z' and 'a'..'z' stay as they are.
        {"@[`{", "@[`{"},
        {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},  // "Été": only ASCII is lowered
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prefix keeps its capitals and only the name is lowered: "Level_10-B" gives
        // "IsThemeUnlocklevel_10-b".
        const std::string unlockKey = std::string("IsThemeUnlock") + c.lowered;
        EXPECT_EQ(PrefsCenter::ToLower(c.name), c.lowered);
        EXPECT_EQ(PrefsCenter::ThemeUnlockKey(c.name), unlockKey);

        // Cases can share a key, as "AZ" and "az" do, so an entry left by the previous case could
        // satisfy the checks or upset the count of two.
        store().deleteAll();
        // Writes two entries, the unlock flag and CurrentTheme, both from the lowered name.
        PrefsCenter::SelectTheme(c.name);
        EXPECT_EQ(store().getInt(unlockKey), 1);
        EXPECT_EQ(store().getString("CurrentTheme"), c.lowered);
        EXPECT_EQ(store().entries().size(), 2u) << "no key under another spelling";
        EXPECT_TRUE(PrefsCenter::GetIsThemeUnlock(c.lowered));

        // A name stored with its capitals by someone else still reads lowered.
        store().setString("CurrentTheme", c.name);
        EXPECT_EQ(PrefsCenter::CurrentTheme(), c.lowered);
    }
}

TEST_F(PrefsCenterTest, CurrentThemeIsAlwaysLowerCase) {
    PrefsCenter::SetCurrentTheme("DeSeRt");
    EXPECT_EQ(store().getString("CurrentTheme"), "desert");
    EXPECT_EQ(PrefsCenter::CurrentTheme(), "desert");
    // Another writer may have stored capitals; they still read lowered.
    store().setString("CurrentTheme", "Night Sky");
    EXPECT_EQ(PrefsCenter::CurrentTheme(), "night sky");
    // SetCurrentTheme writes only the name; SelectTheme is the call that also sets the unlock
    // flag.
    EXPECT_FALSE(PrefsCenter::GetIsThemeUnlock("desert")) << "choosing is not unlocking";
}

TEST_F(PrefsCenterTest, SelectingANeverBoughtThemeMakesItCurrentAndUnlocked) {
    // Nothing unlocks the theme beforehand: SelectTheme does not ask for an existing unlock, it
    // grants one.
    PrefsCenter::SelectTheme("Candy");
    EXPECT_EQ(PrefsCenter::CurrentTheme(), "candy");
    EXPECT_TRUE(PrefsCenter::GetIsThemeUnlock("CANDY"));
    EXPECT_EQ(store().getInt("IsThemeUnlockcandy"), 1);
}

TEST_F(PrefsCenterTest, AchievementsUseTheirIdentifierAsKey) {
    EXPECT_TRUE(PrefsCenter::SetIsAchievUnlocked("CgkIlevel_10"));
    EXPECT_EQ(store().getInt("CgkIlevel_10"), 1);
    EXPECT_TRUE(PrefsCenter::GetIsAchievUnlocked("CgkIlevel_10"));
    EXPECT_FALSE(PrefsCenter::GetIsAchievUnlocked("cgkilevel_10")) << "identifiers keep their case";
    // Achievements follow the same exact-1 rule as the bool properties, so a stored 3 is not
    // unlocked.
    store().setInt("CgkIlevel_20", 3);
    EXPECT_FALSE(PrefsCenter::GetIsAchievUnlocked("CgkIlevel_20"));
}

TEST_F(PrefsCenterTest, AStoreThatRefusesWritesIsReportedAsRefused) {
    engine::Log::setEcho(false);
    // Moving the store out leaves the engine with a closed one that drops every write.
    engine::PrefStore open = std::move(store());
    EXPECT_FALSE(PrefsCenter::SetIsAchievUnlocked("CgkIlevel_10"));
    EXPECT_GT(engine::Log::errorCount(), 0u);
    // The working store has to be back before the last check, which asks the real store whether
    // the refused write left anything behind.
    store() = std::move(open);
    engine::Log::setEcho(true);
    EXPECT_FALSE(store().hasKey("CgkIlevel_10"));
}

TEST_F(PrefsCenterTest, AddingCoinsAccumulatesAndNeverWrapsRound) {
    PrefsCenter::AddCoins(5);
    PrefsCenter::AddCoins(20);
    EXPECT_EQ(PrefsCenter::CoinsCount(), 25);
    PrefsCenter::AddCoins(-30);
    EXPECT_EQ(PrefsCenter::CoinsCount(), -5) << "the store enforces no bound";

    PrefsCenter::SetCoinsCount(INT_MAX - 3);
    PrefsCenter::AddCoins(10);
    EXPECT_EQ(PrefsCenter::CoinsCount(), INT_MAX);
    PrefsCenter::AddCoins(INT_MAX);
    EXPECT_EQ(PrefsCenter::CoinsCount(), INT_MAX);
    // Stepping down by one shows that the limit is an ordinary balance: the 7 coins cut off above
    // are not remembered and paid back later.
    PrefsCenter::AddCoins(-1);
    EXPECT_EQ(PrefsCenter::CoinsCount(), INT_MAX - 1);

    PrefsCenter::SetCoinsCount(INT_MIN + 1);
    PrefsCenter::AddCoins(INT_MIN);
    EXPECT_EQ(PrefsCenter::CoinsCount(), INT_MIN);
}

// The counters the game adds to for years of play stop at the int limits, as the balance does.
TEST_F(PrefsCenterTest, CounterAddsSaturateAtTheIntLimits) {
    struct Counter {
        const char* key;
        int (*get)();
        void (*set)(int);
        void (*add)(int);
    };
    const Counter counters[] = {
        {"Sessions", &PrefsCenter::Sessions, &PrefsCenter::SetSessions, &PrefsCenter::AddSessions},
        {"GameOverCountSum", &PrefsCenter::GameOversCount, &PrefsCenter::SetGameOversCount,
         &PrefsCenter::AddGameOversCount},
        {"TotalPoints", &PrefsCenter::TotalPoints, &PrefsCenter::SetTotalPoints,
         &PrefsCenter::AddTotalPoints},
        {"CoinsCount", &PrefsCenter::CoinsCount, &PrefsCenter::SetCoinsCount,
         &PrefsCenter::AddCoins},
    };
    struct Case {
        int before;
        int amount;
        int after;
    };
    // Each row runs against each counter. Sums past a limit stop at it, while operands of opposite
    // sign cannot overflow and must stay exact: INT_MIN + INT_MAX is -1.
    const Case cases[] = {
        {41, 1, 42},
        {INT_MAX - 1, 1, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, -1, INT_MAX - 1},
        {INT_MIN, -1, INT_MIN},
        {INT_MIN + 5, INT_MIN, INT_MIN},
        {INT_MIN, INT_MAX, -1},
    };
    for (const Counter& c : counters) {
        for (const Case& k : cases) {
            // Sets the starting value anew for each row, so no result carries over into the next
            // one.
            c.set(k.before);
            c.add(k.amount);
            EXPECT_EQ(c.get(), k.after) << c.key << ": " << k.before << " + " << k.amount;
            EXPECT_EQ(store().getInt(c.key), k.after) << c.key;
        }
    }
}

// A balance another writer stored as text: a number is the balance the first pick-up adds to;
// anything else is one error line and stays stored until the game saves a balance.
TEST_F(PrefsCenterTest, ABalanceStoredAsTextIsNotLost) {
    store().setString("CoinsCount", "500");
    EXPECT_EQ(PrefsCenter::CoinsCount(), 500);
    PrefsCenter::AddCoins(1);
    EXPECT_EQ(PrefsCenter::CoinsCount(), 501);
    EXPECT_EQ(store().getInt("CoinsCount"), 501);
    EXPECT_EQ(store().getString("CoinsCount"), "") << "saved back as an int";
    EXPECT_EQ(engine::Log::errorCount(), 0u);

    engine::Log::setEcho(false);
    store().setString("CoinsCount", "five hundred");
    // Reads repeat as a view polling each frame would do; the bad text must cost one error line in
    // total, not one per read.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(PrefsCenter::CoinsCount(), 0);
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_EQ(store().getString("CoinsCount"), "five hundred") << "kept until a new balance";
    engine::Log::setEcho(true);
}

// Views of the balance show what the callback passes: the balance as stored, after every
// write, and nothing for a write that never reached a store.
TEST_F(PrefsCenterTest, EveryCoinWriteReportsTheStoredBalance) {
    std::vector<int> seen;
    // The lambda holds a reference to the local vector, so the handler has to be removed under the
    // same owner and id before the vector goes away.
    PrefsCenter::OnCoinsChanged.add(this, 1, [&seen](int balance) { seen.push_back(balance); });
    PrefsCenter::AddCoins(5);
    PrefsCenter::SetCoinsCount(INT_MAX - 1);
    PrefsCenter::AddCoins(10);  // saturates
    PrefsCenter::AddCoins(-INT_MAX);
    // Traced from an empty balance: 0 + 5 is 5, then the value set, then INT_MAX - 1 + 10 held at
    // INT_MAX, then INT_MAX - INT_MAX, which is 0. The callback carries the resulting balance, not
    // the amount added.
    EXPECT_EQ(seen, (std::vector<int>{5, INT_MAX - 1, INT_MAX, 0}));

    seen.clear();
    engine::Log::setEcho(false);
    engine::PrefStore open = std::move(store());
    PrefsCenter::SetCoinsCount(9);  // refused by the closed store
    store() = std::move(open);
    // The store is whole again by now, so the silence of the next write comes from being detached
    // and not from a refusal.
    PrefsCenter::Detach();
    PrefsCenter::AddCoins(3);  // no store at all
    PrefsCenter::Attach(store());
    engine::Log::setEcho(true);
    ASSERT_EQ(seen.size(), 1u) << "only the write that reached a store";
    EXPECT_NE(seen[0], 9) << "a refused write is not shown as the balance";
    // Still the 0 saved before the store was moved out: neither the 9 nor the 3 got through.
    EXPECT_EQ(PrefsCenter::CoinsCount(), 0);
    PrefsCenter::OnCoinsChanged.remove(this, 1);
}

TEST_F(PrefsCenterTest, ReadsGoStraightToTheStore) {
    PrefsCenter::SetGameOversCount(4);
    store().setInt("GameOverCountSum", 9);
    EXPECT_EQ(PrefsCenter::GameOversCount(), 9) << "no cached value may hide the store's";
    // A deleted key must read as 0 again, which a getter falling back on its last known value
    // would fail.
    store().deleteKey("GameOverCountSum");
    EXPECT_EQ(PrefsCenter::GameOversCount(), 0);
}

TEST(PrefsCenterWithoutEngine, ReadsAreEmptyAndWritesAreReported) {
    // Uses no fixture, so no engine is attached. This is an ASSERT because with a store attached
    // the writes below would succeed and the rest would prove nothing.
    ASSERT_FALSE(PrefsCenter::IsAttached()) << "only the composition root attaches the store";
    engine::Log::setEcho(false);
    // The log is shared by the whole process; clearing it makes the final count cover only this
    // test's calls.
    engine::Log::clear();
    PrefsCenter::SetCoinsCount(10);
    EXPECT_EQ(PrefsCenter::CoinsCount(), 0);
    EXPECT_FALSE(PrefsCenter::IsSoundOn());
    EXPECT_EQ(PrefsCenter::CurrentTheme(), "");
    EXPECT_FALSE(PrefsCenter::SetIsAchievUnlocked("id"));
    EXPECT_GT(engine::Log::errorCount(), 0u);
    engine::Log::setEcho(true);
}

}  // namespace
