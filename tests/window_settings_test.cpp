// The window remembered between launches: what the file gives, what the command line gives
// instead, unusable files, and writes held to one a second.
#include "engine/app/window_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/core/log.h"
#include "temp_folder.h"

namespace {

using engine::Log;
using engine::Options;
using engine::WindowSettings;
using engine::WindowState;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The tests write a window.json into a temporary folder, build WindowSettings on it, and compare
// the state from launch, the file's contents, the write count and the logged errors. launch
// combines the stored window with options that parse gets from the real command-line parser, after
// putting a program name in front as argv[0]. update is given computed time points, so the limit
// of one write a second is tested without sleeping, and flush stands for the program's exit. The
// log is shared, so the fixture clears it around each test.
Options parse(std::vector<const char*> args) {
    args.insert(args.begin(), "vantry-golf");
    engine::ParseResult r = engine::parseCommandLine(static_cast<int>(args.size()), args.data());
    EXPECT_TRUE(r.options) << r.error;
    return r.options.value_or(Options{});
}

class WindowSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Some tests provoke errors on purpose; echo is off meanwhile and turned on again in
        // TearDown.
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        Log::clear();
        Log::setEcho(true);
    }
    fs::path file() const { return folder_ / "window.json"; }
    nlohmann::json written() const {
        // With exceptions turned off, unparsable text gives a discarded value, so a broken file
        // shows up as a failed comparison.
        return nlohmann::json::parse(TempFolder::read(file()), nullptr, false);
    }

    TempFolder folder_{"window"};
};

TEST_F(WindowSettingsTest, TheLastWindowOpensUnlessTheCommandLineSaysOtherwise) {
    struct Case {
        const char* stored;  // nullptr: no file
        std::vector<const char*> args;
        WindowState expected;
    };
    const char* big = R"({"format": 1, "width": 1280, "height": 720, "fullscreen": true})";
    const char* small = R"({"format": 1, "width": 800, "height": 500, "fullscreen": false})";
    // Options replace single fields, not the whole state: big with --size 640x480 keeps the stored
    // full screen, and small with --fullscreen keeps 800x500. An unrelated option such as --frames
    // changes nothing.
    const Case cases[] = {
        {nullptr, {}, {960, 640, false}},
        {nullptr, {"--size", "1024x600"}, {1024, 600, false}},
        {nullptr, {"--fullscreen"}, {960, 640, true}},
        {big, {}, {1280, 720, true}},
        {big, {"--size", "640x480"}, {640, 480, true}},
        {small, {"--fullscreen"}, {800, 500, true}},
        {small, {"--size=320x200", "--fullscreen"}, {320, 200, true}},
        {small, {"--frames", "3"}, {800, 500, false}},
    };
    for (const Case& c : cases) {
        // Clears what the previous row left, so a row with nullptr really starts without a file;
        // removing a missing file is no error.
        fs::remove(file());
        if (c.stored)
            folder_.write("window.json", c.stored);
        WindowSettings settings(file());
        const WindowState got = settings.launch(parse(c.args));
        const std::string label = std::string(c.stored ? c.stored : "no file") + " with " +
                                  std::to_string(c.args.size()) + " arguments";
        EXPECT_EQ(got.width, c.expected.width) << label;
        EXPECT_EQ(got.height, c.expected.height) << label;
        EXPECT_EQ(got.fullscreen, c.expected.fullscreen) << label;
    }
    EXPECT_EQ(Log::errorCount(), 0u) << ::testing::PrintToString(Log::errors());
}

TEST_F(WindowSettingsTest, AnUnusableFileIsMovedAsideWithOneErrorLineAndTheDefaultsHold) {
    const char* bad[] = {
        "not json",
        "[1280, 720]",
        R"({"format": 2, "width": 1280, "height": 720, "fullscreen": false})",
        R"({"format": 1, "width": 0, "height": 720, "fullscreen": false})",
        R"({"format": 1, "width": 1280, "height": 99999, "fullscreen": false})",
        R"({"format": 1, "width": "wide", "height": 720, "fullscreen": false})",
        R"({"format": 1, "height": 720})",
    };
    // Counts the files moved aside so far. Earlier ones stay in the folder, so the third bad text
    // is expected in window.json.corrupt-3.
    int n = 0;
    for (const char* text : bad) {
        Log::clear();
        folder_.write("window.json", text);
        WindowSettings settings(file());
        ++n;
        EXPECT_FALSE(settings.stored()) << text;
        const WindowState got = settings.launch(parse({}));
        EXPECT_EQ(got, (WindowState{960, 640, false})) << text;
        // ASSERT, because the next line reads errors()[0] and needs the entry to exist.
        ASSERT_EQ(Log::errorCount(), 1u) << text;
        EXPECT_NE(Log::errors()[0].find("window settings"), std::string::npos) << Log::errors()[0];
        const fs::path aside = folder_ / ("window.json.corrupt-" + std::to_string(n));
        EXPECT_EQ(TempFolder::read(aside), text) << "kept as it was";
        EXPECT_FALSE(fs::exists(file())) << text;
    }
}

TEST_F(WindowSettingsTest, ChangesAreWrittenAtMostOnceASecondAndTheLastOneAtExit) {
    WindowSettings settings(file());
    settings.launch(parse({}));
    const auto t0 = WindowSettings::Clock::time_point{} + 100s;
    settings.update({960, 640, false}, t0);
    EXPECT_EQ(settings.writes(), 1) << "the launch's window is remembered at once";
    settings.update({960, 640, false}, t0 + 10ms);
    EXPECT_EQ(settings.writes(), 1) << "nothing changed";

    // A drag of the window's edge: many sizes within the second, one write after it.
    settings.update({1000, 660, false}, t0 + 200ms);
    settings.update({1100, 700, false}, t0 + 600ms);
    EXPECT_EQ(settings.writes(), 1);
    EXPECT_EQ(written()["width"], 960);
    // Exactly one second after the write at t0 is enough. 1200x720 goes to the file; 1000x660 and
    // 1100x700 never do.
    settings.update({1200, 720, false}, t0 + 1000ms);
    EXPECT_EQ(settings.writes(), 2);
    EXPECT_EQ(written(),
              nlohmann::json::parse(
                  R"({"format": 1, "width": 1200, "height": 720, "fullscreen": false})"));

    // A change that came back before the second was up is no change.
    settings.update({1300, 800, false}, t0 + 1200ms);
    settings.update({1200, 720, false}, t0 + 1300ms);
    settings.flush();
    EXPECT_EQ(settings.writes(), 2);

    // Full screen just before the end is written at exit.
    settings.update({1200, 720, true}, t0 + 1500ms);
    EXPECT_EQ(written()["fullscreen"], false);
    settings.flush();
    EXPECT_EQ(settings.writes(), 3);
    EXPECT_EQ(written()["fullscreen"], true);

    // A second object reads the file back, as the next launch would.
    WindowSettings next(file());
    ASSERT_TRUE(next.stored());
    EXPECT_EQ(*next.stored(), (WindowState{1200, 720, true}));
    EXPECT_EQ(Log::errorCount(), 0u) << ::testing::PrintToString(Log::errors());
}

TEST_F(WindowSettingsTest, AFolderThatCannotBeWrittenIsOneErrorLineForTheWholeRun) {
    // A plain file in the folder's place makes the path unusable whatever permissions the test
    // runs with.
    folder_.write("data", "a file where the data folder should be");
    WindowSettings settings(folder_ / "data" / "window.json");
    settings.launch(parse({}));
    const auto t0 = WindowSettings::Clock::time_point{} + 100s;
    // Widths 900 to 904 at 0, 2, 4, 6 and 8 s: each is a real change more than a second after the
    // last, so the limit on writes is not what holds them back.
    for (int i = 0; i < 5; ++i)
        settings.update({900 + i, 600, false}, t0 + std::chrono::seconds(2 * i));
    settings.update({1000, 600, true}, t0 + 11s);
    settings.flush();
    EXPECT_EQ(Log::errorCount(), 1u) << ::testing::PrintToString(Log::errors());
    // The failed first attempt counts as a write; the later changes and the flush add no further
    // one.
    EXPECT_EQ(settings.writes(), 1);
}

}  // namespace
