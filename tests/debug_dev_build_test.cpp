// DebugDevBuild::Log: lines reach the engine log only in a development build.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/util/debug_dev_build.h"

namespace {

using engine::Log;
using engine::LogLevel;
using Vantry::DebugDevBuild;

// The switch and the captured lines sit behind static Log calls, so they outlast a single test.
// The old switch value is saved first and put back at the end, and the lines are cleared so that
// each count starts from zero.
class DebugDevBuildTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wasDevBuild = Log::devBuild();
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        Log::setDevBuild(wasDevBuild);
        Log::setEcho(true);
    }
    bool wasDevBuild = false;
};

TEST_F(DebugDevBuildTest, AReleaseBuildWritesNothing) {
    Log::setDevBuild(false);
    DebugDevBuild::Log("Authenticate LeaderBoards");
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(DebugDevBuildTest, ADevelopmentBuildWritesTheLineAsInformation) {
    Log::setDevBuild(true);
    DebugDevBuild::Log("<color=green>Report score 12</color>");
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].level, LogLevel::Info);
    EXPECT_EQ(Log::lines()[0].text, "<color=green>Report score 12</color>");
    EXPECT_EQ(Log::errorCount(), 0u);
}

// The switch goes on, off and on again around three calls, so "one" and "three" arrive and "two"
// is lost. A value remembered from the first call would let all three through.
TEST_F(DebugDevBuildTest, TheSwitchCountsAtEachCall) {
    Log::setDevBuild(true);
    DebugDevBuild::Log("one");
    Log::setDevBuild(false);
    DebugDevBuild::Log("two");
    Log::setDevBuild(true);
    DebugDevBuild::Log("three");
    ASSERT_EQ(Log::lines().size(), 2u);
    EXPECT_EQ(Log::lines()[0].text, "one");
    EXPECT_EQ(Log::lines()[1].text, "three");
}

}  // namespace
