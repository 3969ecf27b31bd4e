// A long autoplay run in one process, as `make soak` runs it at full length: the game plays
// hole after hole, restarting after each game over, and must hold steady: no error line, the
// same number of scene objects at each hundredth hole, the same fewest and most tweens and
// routines in every hundred holes, and the peak memory at the end within 5 % of its level
// after 100 holes.
//
// VANTRY_SOAK_HOLES sets the length (a multiple of 100, at least 200; 200 unless set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game_child.h"
#include "temp_folder.h"

namespace {

int soakHoles() {
    const char* text = std::getenv("VANTRY_SOAK_HOLES");
    return text && *text ? std::atoi(text) : 200;
}

// Address sanitizer's quarantine keeps freed memory resident for a while by design; memory
// is only compared in builds without it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kComparesMemory = false;
#else
constexpr bool kComparesMemory = true;
#endif

TEST(Soak, HoleAfterHoleTheGameHoldsSteady) {
    const int holes = soakHoles();
    ASSERT_GE(holes, 200);
    TempFolder dir("soak");
    const std::string log = (dir / "soak.jsonl").string();
    const std::string report = (dir / "report.json").string();
    GameChild game({{"--headless", "--no-draw", "--autoplay", "--autoplay-jitter", "60",
                     "--autoplay-holes", std::to_string(holes), "--data-dir",
                     (dir / "data").string(), "--soak-log", log, "--report", report},
                    false,
                    true});
    const std::string errors = game.readStderr();
    ASSERT_EQ(game.wait(), 0) << errors.substr(0, 2000);

    std::vector<nlohmann::json> notes;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        notes.push_back(nlohmann::json::parse(line, nullptr, false));
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(holes / 100)) << TempFolder::read(log);
    const nlohmann::json& first = notes.front();
    for (const nlohmann::json& note : notes) {
        ASSERT_TRUE(note.is_object());
        EXPECT_EQ(note["errors"], 0) << note.dump();
        for (const char* count : {"objects", "tweens_least", "tweens_most", "routines_least",
                                  "routines_most"})
            EXPECT_EQ(note[count], first[count]) << count << " at hole " << note["holes"];
    }
    EXPECT_EQ(notes.back()["holes"], holes);
    if (kComparesMemory) {
        EXPECT_LE(notes.back()["vm_hwm_kb"].get<double>(),
                  first["vm_hwm_kb"].get<double>() * 1.05)
            << "peak memory after 100 holes " << first["vm_hwm_kb"] << " kB, at the end "
            << notes.back()["vm_hwm_kb"] << " kB";
    }

    std::stringstream text;
    text << std::ifstream(report).rdbuf();
    const nlohmann::json end = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(end.is_object());
    EXPECT_TRUE(end["log"]["errors"].empty()) << end["log"].dump();
    EXPECT_GT(end["autoplay"]["runs"].get<int>(), 0) << "no game over, so no restart was tried";
    EXPECT_EQ(end["autoplay"]["holed"], holes);
    // The run ends with the frame of its last note, so the report counts what that note did.
    EXPECT_GT(first["objects"].get<int>(), 0);
    for (const char* count : {"objects", "tweens", "routines"})
        EXPECT_EQ(end["engine"][count], notes.back()[count]) << count << ": " << end["engine"];
    EXPECT_EQ(errors.find("error"), std::string::npos) << errors.substr(0, 2000);
}

}  // namespace
