// Hand-made bad files, one per row, each put into a copy of the game (binary and data) or its
// player data folder and run through the real binary: every one is answered by exactly one
// clear error line, and the game either runs (status 0) or, without its scene, ends (status 1).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Every row reads its good text from this source-tree folder, while the damage goes only to the
// copy under dir_, so a run leaves the shipped files as they were.
const fs::path kShipped = fs::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources";

std::string readAll(const fs::path& file) {
    return TempFolder::read(file);
}

// The stream is a temporary, flushed and closed at the end of the statement, so the bytes are on
// file before the game starts. Binary mode keeps them exactly as given.
void writeAll(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The shipped file with its first `from` replaced by `to`.
std::string shippedWith(const std::string& relative, const std::string& from,
                        const std::string& to) {
    std::string text = readAll(kShipped / relative);
    const std::size_t at = text.find(from);
    // A function returning a string can't use ASSERT, so missing text is recorded as a failure and
    // the file comes back unchanged. Without the check below, replace would throw on npos.
    EXPECT_NE(at, std::string::npos) << relative << " has no " << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Repeats `open` and `close` around `inner`. For the hole row this is (30 + 2) * 100000 + 2 =
// 3200002 bytes, under the 4194304 that the size row's message names, so depth and not size is
// what gets refused.
std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int depth) {
    std::string out;
    out.reserve((open.size() + close.size()) * depth + inner.size());
    for (int i = 0; i < depth; ++i)
        out += open;
    out += inner;
    for (int i = 0; i < depth; ++i)
        out += close;
    return out;
}

struct BadFile {
    const char* name;
    // Puts the bad file in place, given the copy's resources folder and its data folder.
    std::function<void(const fs::path& resources, const fs::path& data)> make;
    std::string line;  // the one error line holds this
    int status;
};

class BadFiles : public ::testing::Test {
  protected:
    // A status of -1 means the shell did not exit normally. A game killed by a signal usually
    // shows as 128 plus the signal number instead; neither matches a row's 0 or 1.
    struct Run {
        int status = -1;
        std::string errors;
    };
    Run runGame() {
        const fs::path errors = dir_.path() / "stderr.txt";
        // Only stderr is kept, since the test counts its lines. The redirection truncates the
        // file, so no text from an earlier row remains, and the quotes keep a path with spaces in
        // one piece.
        const std::string command = "'" + binary_.string() + "' --headless --frames 10 --data-dir '" +
                                    data_.string() + "' >/dev/null 2>'" + errors.string() + "'";
        Run run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.errors = readAll(errors);
        return run;
    }
    // Undoes the previous row's damage, whether a file, directory, link or FIFO. remove_all
    // deletes a symbolic link itself and not what it points to, so the linked README stays.
    void freshCopy() {
        std::error_code ignored;
        fs::remove_all(resources_, ignored);
        fs::remove_all(data_, ignored);
        // The recursive copy creates the last folder but not its parents, so they must exist
        // first. With no overwrite option it throws on a resource file that is still there.
        fs::create_directories(resources_.parent_path());
        fs::copy(kShipped, resources_, fs::copy_options::recursive);
        fs::create_directories(data_);
    }
    void SetUp() override {
        // The binary goes beside the copied Assets folder, since the command line names only the
        // data folder. One copy serves all rows because freshCopy leaves it alone.
        binary_ = dir_.path() / "game" / "vantry-golf";
        fs::create_directories(binary_.parent_path());
        fs::copy_file(VANTRY_GAME_BINARY, binary_);
    }

    // Must stay declared before resources_ and data_, whose initialisers call dir_.path().
    TempFolder dir_{"bad-files"};
    fs::path binary_;
    fs::path resources_ = dir_.path() / "game" / "Assets" / "Vantry" / "Resources";
    fs::path data_ = dir_.path() / "data";
};

TEST_F(BadFiles, EachIsOneClearErrorLineAndTheGameRunsOrEnds) {
    const std::vector<BadFile> table = {
        {"a truncated theme file",
         [](const fs::path& r, const fs::path&) {
             writeAll(r / "Settings/Themes/Desert.json",
                      readAll(kShipped / "Settings/Themes/Desert.json").substr(0, 300));
         },
         "Settings/Themes/Desert.json: malformed JSON", 0},
        {"a truncated scene",
         [](const fs::path& r, const fs::path&) {
             writeAll(r / "Scenes/Main.prefab",
                      readAll(kShipped / "Scenes/Main.prefab").substr(0, 5000));
         },
         "Scenes/Main.prefab: malformed JSON", 1},
        {"a truncated player file",
         [](const fs::path&, const fs::path& d) {
             writeAll(d / "social.json", R"({"format": 1, "leader)");
         },
         "moved it aside", 0},
        {"a value of the wrong type",
         [](const fs::path& r, const fs::path&) {
             // The new text ends in a spare key that takes over the old value: `"minCoins": 5`
             // would become `"minCoins": "five", "x": 5`. The file stays well-formed, so the type
             // is the only thing wrong.
             writeAll(r / "Settings/AdsData.json",
                      shippedWith("Settings/AdsData.json", "\"minCoins\":", "\"minCoins\": \"five\", \"x\":"));
         },
         "Settings/AdsData.json: key \"minCoins\" should be an integer", 0},
        {"an integer beyond the int range",
         [](const fs::path& r, const fs::path&) {
             // Twenty nines exceed even an unsigned 64-bit integer, whose maximum is about 1.8e19,
             // so a wider integer type would not hold the value either.
             writeAll(r / "Settings/AdsData.json",
                      shippedWith("Settings/AdsData.json", "\"interAdChance\":",
                                  "\"interAdChance\": 99999999999999999999, \"x\":"));
         },
         "key \"interAdChance\" should be an integer from -2147483648 to 2147483647", 0},
        {"a coordinate beyond the float range",
         [](const fs::path& r, const fs::path&) {
             // 1e39 fits a double but not a float, whose maximum is about 3.4e38. The expected key
             // vertices[0][0] relies on the replaced text being the mesh's first vertex.
             writeAll(r / "Meshes/Course/Strip16_GrassUp.mesh",
                      shippedWith("Meshes/Course/Strip16_GrassUp.mesh", "[3.5,16.8,0]", "[1e39,16.8,0]"));
         },
         "Meshes/Course/Strip16_GrassUp.mesh: key \"vertices[0][0]\" should be a number", 0},
        {"NaN in a mesh",
         [](const fs::path& r, const fs::path&) {
             // JSON has no NaN literal, so this fails in parsing and the expected line names no
             // key, unlike the row above.
             writeAll(r / "Meshes/Course/Strip16_GrassUp.mesh",
                      shippedWith("Meshes/Course/Strip16_GrassUp.mesh", "[3.5,16.8,0]", "[NaN,16.8,0]"));
         },
         "Meshes/Course/Strip16_GrassUp.mesh: malformed JSON", 0},
        {"a hole nested 100000 levels deep",
         [](const fs::path& r, const fs::path&) {
             writeAll(r / "Levels/Hole05.prefab",
                      nested(R"({"name": "Deep", "children": [)", "{}", "]}", 100000));
         },
         "Levels/Hole05.prefab: malformed JSON: arrays and objects nested deeper than 100 levels", 0},
        {"a player file nested 100000 levels deep",
         [](const fs::path&, const fs::path& d) {
             writeAll(d / "social.json", R"({"format": 1, "leaderboards": )" +
                                             nested("[", "", "]", 100000) + "}");
         },
         "moved it aside", 0},
        {"a 10 MB theme name",
         [](const fs::path& r, const fs::path&) {
             // The expected size depends on the shipped theme's length: 10485760 for the x's, 9
             // more for the added punctuation and key, and 2173 for the file itself make 10487942.
             // Changing the length of Desert.json means changing this number.
             writeAll(r / "Settings/Themes/Desert.json",
                      shippedWith("Settings/Themes/Desert.json", "\"name\":",
                                  "\"name\": \"" + std::string(10 << 20, 'x') + "\", \"x\":"));
         },
         "Settings/Themes/Desert.json is 10487942 bytes, more than the 4194304 a data file may hold", 0},
        {"a texture path leaving the resources folder",
         [](const fs::path& r, const fs::path&) {
             writeAll(r / "Materials/Ball.mat", shippedWith("Materials/Ball.mat", "Themes/Normal/ball",
                                                            "../../../../../../etc/passwd"));
         },
         "Materials/Ball.mat: texture '../../../../../../etc/passwd' is a path outside the "
         "resources folder",
         0},
        {"a material naming a texture that is not there",
         [](const fs::path& r, const fs::path&) {
             // This path stays inside the resources folder and merely names no file, so it gets a
             // different line from the row above.
             writeAll(r / "Materials/Ball.mat",
                      shippedWith("Materials/Ball.mat", "Themes/Normal/ball", "Themes/Normal/none"));
         },
         "Materials/Ball.mat: texture 'Themes/Normal/none' not found", 0},
        {"a theme file linking out of the resources folder",
         [](const fs::path& r, const fs::path&) {
             // Climbs from Resources to the source root, so the link is inside the copy but its
             // target is not. The expected line gives the name without its extension.
             fs::create_symlink(kShipped / "../../../README.md", r / "Settings/Themes/Extra.json");
         },
         "Refused resource path outside the resources root: Settings/Themes/Extra", 0},
        {"a directory where a theme file belongs",
         [](const fs::path& r, const fs::path&) {
             fs::remove(r / "Settings/Themes/Desert.json");
             fs::create_directory(r / "Settings/Themes/Desert.json");
         },
         "Settings/Themes/Desert.json is a directory, not a file", 0},
        {"a FIFO where a theme file belongs",
         [](const fs::path& r, const fs::path&) {
             // Opening a FIFO for reading normally blocks until a writer appears, and none does
             // here, so a game that opened it before checking its kind would hang. The theme is
             // removed first because mkfifo fails on an existing path.
             fs::remove(r / "Settings/Themes/Winter.json");
             // ASSERT returns from this lambda only; the row's game run still follows.
             ASSERT_EQ(mkfifo((r / "Settings/Themes/Winter.json").c_str(), 0600), 0);
         },
         "Settings/Themes/Winter.json is a FIFO, not a file", 0},
        {"a directory where the player file belongs",
         [](const fs::path&, const fs::path& d) { fs::create_directory(d / "social.json"); },
         "social.json': Is a directory; leaving the file as it is", 0},
    };
    // The checks are EXPECTs, so one failing row does not hide the rest, and SCOPED_TRACE names
    // the row in each failure.
    for (const BadFile& row : table) {
        SCOPED_TRACE(row.name);
        freshCopy();
        row.make(resources_, data_);
        const Run run = runGame();
        EXPECT_EQ(run.status, row.status) << run.errors;
        // Counts everything on stderr, so a second message of any kind fails the row, even if the
        // expected one is there too.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        EXPECT_EQ(run.errors.rfind("error: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(row.line), std::string::npos) << run.errors.substr(0, 500);
    }
}

}  // namespace
