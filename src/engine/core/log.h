#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine log. Every line is echoed to stderr (errors with an "error: " prefix; stdout is
// left to what the command line asks for, --help and --version) and kept in memory
// so that tests and the run report can read what was said. Memory is bounded: past
// kMaxKeptLines the oldest lines are dropped, but the count of errors keeps growing.
class Log {
  public:
    static constexpr std::size_t kMaxKeptLines = 4096;

    static void info(std::string_view text);
    static void error(std::string_view text);
    // Development-only diagnostics: written as info lines only while the dev switch is on.
    static void dev(std::string_view text);

    static void setDevBuild(bool on);
    static bool devBuild();
    // Echo to the terminal (on by default). Tests that provoke errors on purpose may turn it off.
    static void setEcho(bool on);

    static const std::vector<LogLine>& lines();
    static std::vector<std::string> errors();
    static std::size_t errorCount();
    // True when some kept line of that level contains the text.
    static bool contains(std::string_view text, LogLevel level = LogLevel::Error);
    static void clear();
};

}  // namespace engine
