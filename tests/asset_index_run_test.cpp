// The built game reading its data through the asset index, as it does on Android: the same
// session gives the same report as from the disk, and what the index leaves out is not there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/resources/indexed_asset_source.h"
#include "shell_text.h"

namespace {

namespace fs = std::filesystem;

class AssetIndexRun : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantry-index-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    // Runs the game headless with VANTRY_ASSET_INDEX set as given ("" for the disk), in a
    // fresh data folder; the output with stderr, and the exit status.
    std::pair<int, std::string> run(const std::string& index, const std::string& args) const {
        fs::remove_all(dir_ / "data");
        const std::string command = "VANTRY_ASSET_INDEX=" + quote(index) + " " +
                                    quote(VANTRY_GAME_BINARY) + " --headless --data-dir " +
                                    quote(path("data")) + " " + args + " 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return {-1, output};
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        const int raw = pclose(pipe);
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
    }

    fs::path dir_;
};

// A drawn game through the menus, a stroke, game over and the theme shop: text, prefabs,
// textures, sounds and the font all come through the index.
TEST_F(AssetIndexRun, AScriptedSessionReportsAsFromTheDisk) {
    write("s.txt",
          "0 pad 1 connect\n10 key Return down\n11 key Return up\n30 pad 1 A down\n"
          "40 pad 1 A up\n60 trigger GameTestEvent.GameOver\n"
          "121 relay MenuEventGameOver.BtnThemeshow\n180 pad 1 axis LeftX 0.9\n"
          "200 pad 1 axis LeftX 0.6\n215 pad 1 axis LeftX 0.3\n240 key Space down\n"
          "241 key Space up\n");
    const std::string args = "--frames 260 --seed 5 --pref CoinsCount=900 --play-input " +
                             quote(path("s.txt")) + " --report ";
    const auto disk = run("", args + quote(path("disk.json")));
    ASSERT_EQ(disk.first, 0) << disk.second;
    const auto indexed = run("1", args + quote(path("index.json")));
    ASSERT_EQ(indexed.first, 0) << indexed.second;
    const std::string report = readFile(dir_ / "disk.json");
    EXPECT_NE(report.find("\"state\": \"ThemeShow\""), std::string::npos) << report;
    EXPECT_EQ(readFile(dir_ / "index.json"), report);
    EXPECT_EQ(indexed.second, disk.second);
}

// The run reads the index it is given, not the disk: a scene the index leaves out is missing
// although its file is there.
TEST_F(AssetIndexRun, AFileTheIndexLeavesOutIsMissing) {
    std::string index(engine::builtInAssetIndex());
    const std::string scene = " Scenes/Main.prefab\n";
    const std::size_t at = index.find(scene);
    ASSERT_NE(at, std::string::npos);
    const std::size_t lineStart = index.rfind('\n', at) + 1;  // npos + 1 is 0: the first line
    index.erase(lineStart, at + scene.size() - lineStart);
    write("index.txt", index);

    const auto full = run("1", "--frames 2");
    EXPECT_EQ(full.first, 0) << full.second;
    const auto cut = run(path("index.txt"), "--frames 2");
    EXPECT_NE(cut.first, 0);
    EXPECT_NE(cut.second.find("The scene \"Scenes/Main\" is missing"), std::string::npos)
        << cut.second;
    const auto unreadable = run(path("no-such-index.txt"), "--frames 2");
    EXPECT_NE(unreadable.first, 0);
    EXPECT_NE(unreadable.second.find("Cannot read the asset index " + path("no-such-index.txt")),
              std::string::npos)
        << unreadable.second;
}

}  // namespace
