// Inputs the fuzz targets found faults with (tests/data/fuzz_regressions/<target>/), fed through
// the same entries the targets run (tests/fuzz/entries/) in the normal build: each one is
// refused with an error line, breaks none of the entry's promises and does not crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "fuzz/entries/command_line.h"
#include "fuzz/entries/init_data.h"
#include "fuzz/entries/input_script.h"
#include "fuzz/entries/mesh.h"
#include "fuzz/entries/prefab.h"
#include "fuzz/entries/prefs.h"
#include "fuzz/entries/segment.h"
#include "fuzz/entries/social.h"
#include "fuzz/entries/theme.h"
#include "fuzz/entries/tuning.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Kept at namespace scope because onBroken is a plain function pointer: a lambda assigned to it
// cannot capture a local list.
std::vector<std::string> brokenPromises;

using Entry = std::function<void(std::string_view)>;

// Every target by its folder name; the two that build objects get an engine of their own.
std::map<std::string, Entry> entries(fuzz::FuzzEngine& engine) {
    // The prefab and segment lambdas hold the engine by reference, so the map must not be used
    // after that engine is destroyed.
    return {
        {"command_line", fuzz::commandLineEntry},
        {"init_data", fuzz::initDataEntry},
        {"input_script", fuzz::inputScriptEntry},
        {"mesh", fuzz::meshEntry},
        {"prefab", [&engine](std::string_view in) { fuzz::prefabEntry(engine, in); }},
        {"prefs", fuzz::prefsEntry},
        {"segment", [&engine](std::string_view in) { fuzz::segmentEntry(engine, in); }},
        {"social", fuzz::socialEntry},
        {"theme", fuzz::themeEntry},
        {"tuning", fuzz::tuningEntry},
    };
}

// Walks one folder per target and feeds each file in it to the entry of the same name, so a new
// finding needs only a file in the right folder.
TEST(FuzzRegressions, EveryFoundInputIsRefusedWithAnErrorLine) {
    const fs::path root = fs::path(VANTRY_SOURCE_DIR) / "tests" / "data" / "fuzz_regressions";
    ASSERT_TRUE(fs::is_directory(root));
    // Replaces the trap, so a broken promise is recorded and the entry runs on after broken()
    // returns.
    fuzz::onBroken = [](const char* what) { brokenPromises.emplace_back(what); };
    fuzz::FuzzEngine engine;
    const std::map<std::string, Entry> byTarget = entries(engine);
    std::size_t fed = 0;
    for (const auto& folder : fs::directory_iterator(root)) {
        if (!folder.is_directory())
            continue;
        const std::string target = folder.path().filename().string();
        auto entry = byTarget.find(target);
        // An unknown folder name ends the test here, before the end iterator could be dereferenced
        // below.
        ASSERT_NE(entry, byTarget.end()) << "no fuzz target is called " << target;
        for (const auto& file : fs::directory_iterator(folder.path())) {
            SCOPED_TRACE(target + "/" + file.path().filename().string());
            // Emptied for each file, so a broken promise is reported under the file that
            // SCOPED_TRACE names.
            brokenPromises.clear();
            entry->second(TempFolder::read(file.path()));
            EXPECT_EQ(brokenPromises, std::vector<std::string>{});
            EXPECT_GT(engine::Log::errorCount(), 0u) << "no error line";
            ++fed;
        }
    }
    // The FuzzEngine constructor turned echo off for the whole process; tests that run later get
    // it back.
    engine::Log::setEcho(true);
    // With no files fed, the loop has checked nothing, so the test reports a skip instead of a
    // pass.
    if (fed == 0)
        GTEST_SKIP() << "no fuzz finding is kept yet";
}

// Puts all the openings before all the closings, so the result is balanced: "[" and "]" at depth 2
// give "[[]]".
std::string nested(const std::string& open, const std::string& close, int depth) {
    std::string out;
    for (int i = 0; i < depth; ++i)
        out += open;
    for (int i = 0; i < depth; ++i)
        out += close;
    return out;
}

// The hand-made bad inputs too big to keep as files, through the same entries.
TEST(FuzzRegressions, GeneratedBadInputsGetOneErrorLineEach) {
    fuzz::onBroken = [](const char* what) { brokenPromises.emplace_back(what); };
    fuzz::FuzzEngine engine;
    const std::map<std::string, Entry> byTarget = entries(engine);
    // Each level is an object whose children array holds the next one. The brackets balance, so it
    // is the depth of the nesting that gets it refused, not a syntax error.
    const std::string deepTree = nested(R"({"name": "D", "children": [)", "]}", 100000);
    struct Generated {
        const char* target;
        std::string input;
        std::string line;
    };
    // Each line is a part of the expected error, not all of it. The theme size is exact: 10 << 20
    // is 10485760 letters, plus 10 characters before them and 2 after, which makes 10485772.
    const Generated cases[] = {
        {"segment", deepTree,
         "Levels/Fuzz.prefab: malformed JSON: arrays and objects nested deeper than 100 levels"},
        {"prefab", deepTree, "Fuzz/Input.prefab: malformed JSON: arrays and objects nested"},
        {"mesh", R"({"vertices": )" + nested("[", "]", 100000) + "}",
         "Meshes/Fuzz.mesh: malformed JSON: arrays and objects nested"},
        {"theme", R"({"name": ")" + std::string(10 << 20, 'x') + "\"}",
         "Settings/Themes/Fuzz.json is 10485772 bytes, more than the 4194304"},
        {"social", R"({"format": 1, "leaderboards": )" + nested("[", "]", 100000) + "}",
         "moved it aside"},
    };
    for (const Generated& c : cases) {
        SCOPED_TRACE(c.target);
        brokenPromises.clear();
        byTarget.at(c.target)(c.input);
        EXPECT_EQ(brokenPromises, std::vector<std::string>{});
        // These five entries all start with beginInput, which clears the log, so the single error
        // belongs to this case. It is an ASSERT because the next line indexes errors()[0].
        ASSERT_EQ(engine::Log::errors().size(), 1u);
        EXPECT_NE(engine::Log::errors()[0].find(c.line), std::string::npos) << engine::Log::errors()[0];
    }
    engine::Log::setEcho(true);
}

}  // namespace
