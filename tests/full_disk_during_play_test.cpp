// The disk fills up while the game plays: the save that fails says so in one line, what was
// saved before stays, the game plays on to its end and then exits with status 1; once there
// is room again the next launch saves as usual.
//
// A file-size limit of 0 set on the running game (prlimit) stands in for the full disk: no
// file of its may grow from then on, so the next commit, which appends to the write-ahead
// log, fails as on a full disk. The game's reports go through named pipes, which the limit
// does not touch, and its first two pipes hold it at a known frame while the limit is set.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/prefs/pref_store.h"
#include "game_child.h"
#include "temp_folder.h"

namespace {

// Opens a named pipe for reading (waiting for the game to open it) and reads it to its end.
std::string drain(const std::filesystem::path& fifo) {
    std::ifstream in(fifo, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t countLines(const std::string& text, const std::string& part) {
    std::size_t lines = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines += line.find(part) != std::string::npos ? 1 : 0;
    return lines;
}

TEST(FullDiskDuringPlay, TheFailingSaveIsOneLineTheSavedValuesStayAndTheRunEndsWithOne) {
    TempFolder dir("full-disk");
    const std::filesystem::path data = dir / "data";
    for (const char* name : {"before.pipe", "held.pipe", "end.pipe"})
        ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0) << name;
    dir.write("play.txt", "5 trigger MenuTestEvent.EarnCoins 7\n6 relay MenuEvent.BtnGetCoins\n"
                          "10 report " + (dir / "before.pipe").string() + "\n"
                          "11 report " + (dir / "held.pipe").string() + "\n"
                          "20 trigger MenuTestEvent.EarnCoins 11\n"
                          "21 relay MenuEvent.BtnGetCoins\n"
                          "25 press\n26 release\n");
    GameChild game({{"--headless", "--no-draw", "--data-dir", data.string(), "--frames", "90",
                     "--play-input", (dir / "play.txt").string(), "--report",
                     (dir / "end.pipe").string()},
                    true,
                    true});
    ASSERT_TRUE(game.started());

    nlohmann::json before = nlohmann::json::parse(drain(dir / "before.pipe"), nullptr, false);
    // The game waits at frame 11 for the second pipe: the disk fills up now.
    const rlimit none{0, 0};
    ASSERT_EQ(prlimit(game.pid(), RLIMIT_FSIZE, &none, nullptr), 0);
    drain(dir / "held.pipe");
    nlohmann::json end = nlohmann::json::parse(drain(dir / "end.pipe"), nullptr, false);
    const std::string errors = game.readStderr();
    EXPECT_EQ(game.wait(), 1) << errors;

    ASSERT_TRUE(before.is_object());
    EXPECT_EQ(before["prefs"]["CoinsCount"], 7);
    ASSERT_TRUE(end.is_object()) << errors;
    EXPECT_EQ(end["frame"], 90) << "the game plays on to its last frame";
    EXPECT_EQ(end["game"]["state"], "Playing") << "the tap after the failed save started play";
    EXPECT_EQ(end["prefs"]["CoinsCount"], 7) << "the last saved balance, not one never kept";
    EXPECT_EQ(countLines(errors, "error"), 1u) << errors;
    EXPECT_EQ(countLines(errors, "could not save 'CoinsCount'"), 1u) << errors;
    ASSERT_EQ(end["log"]["errors"].size(), 1u) << end["log"].dump();

    // Room again: the next launch saves as usual, over the same store.
    dir.write("more.txt", "5 trigger MenuTestEvent.EarnCoins 3\n6 relay MenuEvent.BtnGetCoins\n");
    GameChild next({{"--headless", "--no-draw", "--data-dir", data.string(), "--frames", "10",
                     "--play-input", (dir / "more.txt").string()},
                    false,
                    true});
    const std::string nextErrors = next.readStderr();
    EXPECT_EQ(next.wait(), 0) << nextErrors;
    EXPECT_EQ(countLines(nextErrors, "error"), 0u) << nextErrors;
    engine::PrefStore store((data / "prefs.sqlite3").string());
    EXPECT_FALSE(store.isReadOnly());
    EXPECT_EQ(store.getInt("CoinsCount"), 10);
}

}  // namespace
