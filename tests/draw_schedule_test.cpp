// Which frames a --no-draw run still draws: those a screenshot shows.
#include "engine/app/draw_schedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/input_script.h"

namespace {

using engine::DrawSchedule;

// Asks the schedule about each frame from 0 to last, with last included, so the result is
// ascending and holds no frame twice.
std::vector<std::uint64_t> drawnUpTo(const DrawSchedule& schedule, std::uint64_t last) {
    std::vector<std::uint64_t> drawn;
    for (std::uint64_t f = 0; f <= last; ++f)
        if (schedule.draws(f))
            drawn.push_back(f);
    return drawn;
}

TEST(DrawSchedule, DrawsOnlyTheFramesScreenshotsShow) {
    struct Case {
        const char* what;
        const char* script;
        bool screenshotAtEnd;
        std::optional<std::uint64_t> frames;
        std::vector<std::uint64_t> drawn;
    };
    // A script screenshot at frame N shows the frame drawn before it, so "5 screenshot" needs
    // frame 4, and one at frame 0 needs nothing. The end screenshot needs the last frame of the
    // run: a limit of 40 gives 39, a quit at 12 gives 11, and the earlier of the two wins.
    const Case cases[] = {
        {"nothing asks for a picture", "3 press\n5 report r.json\n", false, 40, {}},
        {"a script screenshot shows the frame before it", "5 screenshot a.png\n", false, 40, {4}},
        {"the end screenshot shows the last frame", "", true, 40, {39}},
        {"a quit ends the run before the limit", "2 press\n12 quit\n", true, 40, {11}},
        {"the limit ends it before a quit", "50 quit\n", true, 40, {39}},
        {"one frame shown twice is drawn once",
         "8 screenshot a.png\n8 screenshot b.png\n",
         true,
         8,
         {7}},
        {"a screenshot before any frame needs none", "0 screenshot a.png\n", false, 40, {}},
        {"screenshots after the run are never taken",
         "12 quit\n30 screenshot a.png\n",
         false,
         40,
         {}},
        {"no end without a limit or a quit", "20 screenshot a.png\n", true, std::nullopt, {19}},
        {"a run of no frames draws none", "", true, 0, {}},
    };
    for (const Case& c : cases) {
        engine::ParseScriptResult parsed = engine::parseInputScript(c.script, "s.txt");
        ASSERT_TRUE(parsed.error.empty()) << c.what << ": " << parsed.error;
        DrawSchedule schedule =
            DrawSchedule::onlyScreenshots(parsed.commands, c.screenshotAtEnd, c.frames);
        // Frame 60 lies past the limit of 40 and past every frame number in the scripts, so a
        // frame wrongly drawn after the end of a run would show up here too.
        EXPECT_EQ(drawnUpTo(schedule, 60), c.drawn) << c.what;
    }
    EXPECT_EQ(drawnUpTo(DrawSchedule(), 3), (std::vector<std::uint64_t>{0, 1, 2, 3}))
        << "a drawn run draws every frame";
}

}  // namespace
