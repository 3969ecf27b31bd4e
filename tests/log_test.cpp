/*
 * Exercises the log through its static calls: which lines it keeps, how it searches by level, how
 * many it holds and what it echoes to stderr. The log's state is shared by the whole process, so
 * the fixture empties it and turns the echo off before each case, then puts both switches back and
 * empties it again. A case may therefore flip a switch without restoring it.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Log;
using engine::LogLevel;

class LogTest : public testing::Test {
  protected:
    void SetUp() override {
        Log::clear();
        Log::setEcho(false);
        wasDev_ = Log::devBuild();
    }
    void TearDown() override {
        Log::setDevBuild(wasDev_);
        // Unlike the dev switch, the echo's earlier value is not saved; it is left on whatever it
        // was before.
        Log::setEcho(true);
        Log::clear();
    }

  private:
    bool wasDev_ = false;
};

TEST_F(LogTest, KeepsLinesWithTheirLevelInOrder) {
    Log::info("loading course 3");
    Log::error("missing sprite 'flag'");
    Log::info("ready");
    // An ASSERT, since a shorter list would make the indexing below run past its end.
    ASSERT_EQ(Log::lines().size(), 3u);
    EXPECT_EQ(Log::lines()[0].level, LogLevel::Info);
    EXPECT_EQ(Log::lines()[1].level, LogLevel::Error);
    EXPECT_EQ(Log::lines()[1].text, "missing sprite 'flag'");
    EXPECT_EQ(Log::lines()[2].text, "ready");
    EXPECT_EQ(Log::errors(), std::vector<std::string>{"missing sprite 'flag'"});
    EXPECT_EQ(Log::errorCount(), 1u);
}

TEST_F(LogTest, ContainsLooksAtOneLevelOnly) {
    Log::info("course 3 loaded");
    Log::error("sprite 'flag' not found");
    EXPECT_TRUE(Log::contains("'flag'"));
    EXPECT_TRUE(Log::contains("not found", LogLevel::Error));
    EXPECT_FALSE(Log::contains("course 3"));  // an info line, errors are the default
    EXPECT_TRUE(Log::contains("course 3", LogLevel::Info));
    EXPECT_FALSE(Log::contains("flag", LogLevel::Info));
    EXPECT_FALSE(Log::contains("absent text", LogLevel::Info));
}

TEST_F(LogTest, ClearForgetsLinesAndErrors) {
    Log::error("one");
    Log::info("two");
    Log::clear();
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_EQ(Log::errorCount(), 0u);
    EXPECT_FALSE(Log::contains("one"));
}

TEST_F(LogTest, DevLinesOnlyWhileTheSwitchIsOn) {
    Log::setDevBuild(false);
    Log::dev("hidden detail");
    EXPECT_TRUE(Log::lines().empty());
    Log::setDevBuild(true);
    EXPECT_TRUE(Log::devBuild());
    Log::dev("shown detail");
    EXPECT_TRUE(Log::contains("shown detail", LogLevel::Info));
    // A dev line sent while the switch is off is dropped, not held back until it is turned on.
    EXPECT_FALSE(Log::contains("hidden detail", LogLevel::Info));
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(LogTest, KeptLinesAreBoundedButErrorsAreStillCounted) {
    const std::size_t total = Log::kMaxKeptLines + 10;
    for (std::size_t i = 0; i < total; ++i)
        Log::error("line " + std::to_string(i));
    ASSERT_EQ(Log::lines().size(), Log::kMaxKeptLines);
    EXPECT_EQ(Log::lines().front().text, "line 10");  // the oldest ten were dropped
    EXPECT_EQ(Log::lines().back().text, "line " + std::to_string(total - 1));
    // The count runs past the bound, so it cannot be taken from the size of lines().
    EXPECT_EQ(Log::errorCount(), total);
}

TEST_F(LogTest, EchoWritesEveryLineToStderrAndNothingToStdout) {
    Log::setEcho(true);
    Log::setDevBuild(true);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    Log::error("bad hole index 12");
    Log::info("hole 4");
    Log::dev("sign-in skipped");
    // Both captures end before the first EXPECT, so a failure message is not swallowed by them.
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // Only the error gets a prefix; info and dev lines are echoed bare.
    EXPECT_EQ(err, "error: bad hole index 12\nhole 4\nsign-in skipped\n");
    EXPECT_EQ(out, "");

    Log::setEcho(false);
    // Reading a capture ends it, so the silent check needs a new one.
    testing::internal::CaptureStderr();
    Log::error("quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Log::contains("quiet")) << "silenced lines are still kept";
}

}  // namespace
