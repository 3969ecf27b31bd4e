// tools/perf/size.sh (make size) sets the package, the stripped binary plus its data, against the
// 4 MiB goal and fails over it. Here it measures a small stand-in binary and data made to land
// on either side of the goal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell_text.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kGoalBytes = 4096 * 1024;

struct ScriptRun {
    int status = -1;
    std::string output;
};

ScriptRun sizeScript(const fs::path& build, const fs::path& assets, const fs::path& work) {
    const fs::path out = work / "out.txt";
    const std::string command = "ASSETS=" + quote(assets.string()) + " " +
                                quote(std::string(VANTRY_SOURCE_DIR) + "/tools/perf/size.sh") +
                                " " + quote(build.string()) + " >" + quote(out.string()) + " 2>&1";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out)};
}

TEST(PackageSize, IsSetAgainstTheGoalAndFailsOnlyOverIt) {
    TempFolder work("package-size");
    const fs::path build = work.path() / "build";
    fs::create_directories(build);
    const fs::path binary = build / "vantry-golf";
    // Stripped already, so the script's own strip keeps its size.
    const std::string strip = "strip -o " + quote(binary.string()) + " /bin/true";
    ASSERT_EQ(std::system(strip.c_str()), 0);
    const std::uintmax_t binaryBytes = fs::file_size(binary);
    ASSERT_LT(binaryBytes, kGoalBytes / 2);

    struct Case {
        const char* label;
        std::uintmax_t dataBytes;
        const char* line;
        int status;
    };
    const std::vector<Case> cases = {
        {"exactly the goal", kGoalBytes - binaryBytes, "goal 4096 KiB (4 MiB): 0 KiB to spare", 0},
        {"one byte over", kGoalBytes - binaryBytes + 1, "goal 4096 KiB (4 MiB): 1 KiB over", 1},
        {"a KiB and a byte under",
         kGoalBytes - binaryBytes - 1025, "goal 4096 KiB (4 MiB): 1 KiB to spare", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path assets = work.path() / "Assets";
        fs::remove_all(assets);
        fs::create_directories(assets / "Sounds");
        // Two files of two kinds, both counted.
        const std::uintmax_t sound = 1000;
        std::ofstream(assets / "Sounds/tick.ogg", std::ios::binary) << std::string(sound, 's');
        std::ofstream(assets / "back.png", std::ios::binary)
            << std::string(c.dataBytes - sound, 'p');
        const ScriptRun run = sizeScript(build, assets, work.path());
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(std::string(c.line) + "\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("(2 files)"), std::string::npos) << run.output;
    }
}

}  // namespace
