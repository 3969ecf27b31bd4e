// Kill storms: a process saving preferences is killed with SIGKILL at random moments, and
// after every kill the store must open cleanly and hold everything that was committed.
//
// VANTRY_STORM_KILLS sets the number of kills of each storm (the suite's default is 50; the
// long storm runs 1,000) and VANTRY_STORM_SEED the seed of the kill moments.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game_child.h"
#include "temp_folder.h"

namespace {

int envInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

int stormKills() {
    return envInt("VANTRY_STORM_KILLS", 50);
}

std::mt19937 stormRandom(int salt) {
    return std::mt19937(static_cast<unsigned>(envInt("VANTRY_STORM_SEED", 1) * 7919 + salt));
}

// Opens the store the way the game does after a kill and says whether it opened cleanly: no
// error line (nothing moved aside, not read-only, not in memory).
::testing::AssertionResult opensCleanly(const std::filesystem::path& file,
                                        std::unique_ptr<engine::PrefStore>& store) {
    const std::size_t errorsBefore = engine::Log::errorCount();
    store = std::make_unique<engine::PrefStore>(file.string());
    if (engine::Log::errorCount() != errorsBefore)
        return ::testing::AssertionFailure() << engine::Log::errors().back();
    if (store->isReadOnly() || store->path().empty())
        return ::testing::AssertionFailure() << "opened read-only or in memory";
    for (const std::string& name : TempFolder::names(file.parent_path()))
        if (name.find(".corrupt") != std::string::npos)
            return ::testing::AssertionFailure() << "moved aside: " << name;
    return ::testing::AssertionSuccess();
}

// What the store child says after each commit returned.
struct Committed {
    char kind;  // 'c': the counter, 'p': a purchase
    int value;
};

// A child that counts and buys in a loop, saying each commit on a pipe once it has returned:
// whatever it said must survive the kill, and of what it had begun, all or nothing.
[[noreturn]] void countAndBuy(const std::string& path, int out) {
    engine::PrefStore store(path);
    for (int counter = store.getInt("Counter");;) {
        store.setInt("Counter", ++counter);
        Committed c{'c', counter};
        if (write(out, &c, sizeof c) != static_cast<ssize_t>(sizeof c))
            _exit(1);
        if (counter % 4 != 0)
            continue;
        const int bought = store.getInt("Bought") + 1;
        if (!store.writeTogether([&] {
                store.setInt("Coins", store.getInt("Coins") - 3);
                store.setInt("Bought", bought);
                store.setString("Current", "item" + std::to_string(bought));
            }))
            _exit(1);
        Committed p{'p', bought};
        if (write(out, &p, sizeof p) != static_cast<ssize_t>(sizeof p))
            _exit(1);
    }
}

TEST(KillStorm, TheStoreKeepsEveryCommitAndAPurchaseWhole) {
    TempFolder dir("kill-store");
    const std::filesystem::path file = dir / "prefs.sqlite3";
    {
        engine::PrefStore store(file.string());
        store.setInt("Coins", 1'000'000);
    }
    std::mt19937 random = stormRandom(1);
    std::uniform_int_distribution<int> delayUs(0, 20'000);
    int counter = 0, bought = 0;
    for (int kill = 0; kill < stormKills(); ++kill) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            countAndBuy(file.string(), fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        Committed c{};
        while (read(fds[0], &c, sizeof c) == static_cast<ssize_t>(sizeof c))
            (c.kind == 'c' ? counter : bought) = c.value;
        close(fds[0]);

        std::unique_ptr<engine::PrefStore> store;
        ASSERT_TRUE(opensCleanly(file, store)) << "kill " << kill;
        // The last commit said is there; one begun after it may be there too.
        const int storedCounter = store->getInt("Counter");
        EXPECT_TRUE(storedCounter == counter || storedCounter == counter + 1)
            << "kill " << kill << ": said " << counter << ", stored " << storedCounter;
        const int storedBought = store->getInt("Bought");
        EXPECT_TRUE(storedBought == bought || storedBought == bought + 1)
            << "kill " << kill << ": said " << bought << ", stored " << storedBought;
        EXPECT_EQ(store->getInt("Coins"), 1'000'000 - 3 * storedBought) << "kill " << kill;
        EXPECT_EQ(store->getString("Current"),
                  storedBought == 0 ? "" : "item" + std::to_string(storedBought))
            << "kill " << kill;
        counter = storedCounter;
        bought = storedBought;
    }
    EXPECT_GT(bought, 0) << "the children never got as far as a purchase";
    std::printf("store storm: %d kills, %d counts and %d purchases kept\n", stormKills(), counter,
                bought);
}

// The game itself, killed while it plays: autoplay runs (coins from pick-ups, counters at each
// game over) take turns with runs whose script buys the desert theme in the shop. Between
// kills the store is read here: the counters never go down, the balance never drops in a run
// that buys nothing, and a purchase is kept whole (the balance lowered, the theme unlocked and
// current) or not at all.
class GameKillStorm : public ::testing::Test {
  protected:
    static constexpr int kPrice = 60;  // the desert theme's
    static constexpr int kLeft = 5;    // coins left after buying it

    std::vector<std::string> common(int seed) const {
        return {"--headless", "--no-draw", "--seed", std::to_string(seed), "--data-dir",
                data_.string()};
    }
    // The purchase is at frame 150; the run goes on well past it, so that kills still land
    // after it when the machine runs slower during the storm than during the timing run.
    std::vector<std::string> shopRun(int seed) const {
        std::vector<std::string> args = common(seed);
        for (const char* a : {"--frames", "320", "--play-input"})
            args.push_back(a);
        args.push_back((dir_ / "shop.txt").string());
        return args;
    }
    std::vector<std::string> autoplayRun(int seed) const {
        std::vector<std::string> args = common(seed);
        for (const char* a : {"--frames", "10000000", "--autoplay", "--autoplay-jitter", "120"})
            args.push_back(a);
        return args;
    }
    // Before a shop run: the price and a few coins, the theme not yet bought.
    void stockTheShop() {
        engine::PrefStore store(file_.string());
        store.setInt("CoinsCount", kPrice + kLeft);
        store.deleteKey("IsThemeUnlockdesert");
        store.setString("CurrentTheme", "normal");
    }

    TempFolder dir_{"kill-game"};
    std::filesystem::path data_ = dir_ / "data";
    std::filesystem::path file_ = data_ / "prefs.sqlite3";
};

TEST_F(GameKillStorm, EverySaveSurvivesAndAPurchaseIsAllOrNothing) {
    // A game over, the shop, one card to the right (the desert theme) and its buy button.
    dir_.write("shop.txt",
               "2 trigger GameTestEvent.GameOver\n70 relay MenuEventGameOver.BtnThemeshow\n"
               "130 key Right down\n131 key Right up\n150 key Space down\n151 key Space up\n");

    // How long a whole shop run takes here, so that the kills spread over all of it.
    stockTheShop();
    const auto start = std::chrono::steady_clock::now();
    {
        GameChild whole({shopRun(0), false, false});
        ASSERT_EQ(whole.wait(), 0);
    }
    const auto shopMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    {
        engine::PrefStore store(file_.string());
        ASSERT_EQ(store.getInt("CoinsCount"), kLeft) << "the script's purchase went through";
        ASSERT_EQ(store.getString("CurrentTheme"), "desert");
    }

    const char* rising[] = {"GameOverCountSum", "BestLevelScore", "Sessions", "TotalPoints"};
    std::map<std::string, int> seen;
    std::mt19937 random = stormRandom(2);
    int keptWhole = 0, keptNone = 0, gameOvers = 0;
    for (int kill = 0; kill < stormKills(); ++kill) {
        const bool shop = kill % 2 == 1;
        if (shop)
            stockTheShop();
        int coinsBefore = 0;
        {
            engine::PrefStore store(file_.string());
            coinsBefore = store.getInt("CoinsCount");
        }
        // Twice the timing run's length: a machine that slows down during the storm still
        // sees kills land after the purchase.
        const int windowMs = static_cast<int>(shop ? shopMs * 2 : shopMs + 1500);
        const int delayMs = std::uniform_int_distribution<int>(0, windowMs)(random);
        {
            GameChild game({shop ? shopRun(kill + 1) : autoplayRun(kill + 1), false, false});
            ASSERT_TRUE(game.started());
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            game.kill();
            game.wait();
        }

        std::unique_ptr<engine::PrefStore> store;
        ASSERT_TRUE(opensCleanly(file_, store)) << "kill " << kill << " after " << delayMs << " ms";
        for (const char* key : rising) {
            const int now = store->getInt(key);
            EXPECT_GE(now, seen[key]) << key << ", kill " << kill << " after " << delayMs << " ms";
            seen[key] = now;
        }
        const int coins = store->getInt("CoinsCount");
        if (!shop) {
            EXPECT_GE(coins, coinsBefore) << "kill " << kill << " after " << delayMs << " ms";
            continue;
        }
        const bool unlocked = store->getInt("IsThemeUnlockdesert") == 1;
        const std::string current = store->getString("CurrentTheme");
        if (unlocked && coins == kLeft && current == "desert") {
            ++keptWhole;
        } else if (!unlocked && coins == kPrice + kLeft && current == "normal") {
            ++keptNone;
        } else {
            ADD_FAILURE() << "kill " << kill << " after " << delayMs << " ms kept part of a "
                          << "purchase: coins " << coins << ", unlocked " << unlocked
                          << ", current '" << current << "'";
        }
    }
    gameOvers = seen["GameOverCountSum"];
    if (stormKills() >= 20) {
        EXPECT_GT(keptWhole, 0) << "no kill landed after a purchase";
        EXPECT_GT(keptNone, 0) << "no kill landed before a purchase";
    }
    std::printf("game storm: %d kills (a whole shop run takes %lld ms); purchases kept whole %d, "
                "not begun %d; %d game overs, best level %d, %d sessions kept\n",
                stormKills(), static_cast<long long>(shopMs), keptWhole, keptNone, gameOvers,
                seen["BestLevelScore"], seen["Sessions"]);
}

}  // namespace
