/*
 * Keeps one process-wide log that info(), error() and, with the dev switch on, dev() feed through
 * write(). That function echoes the line, counts it if it is an error and stores it, dropping the
 * oldest line at the limit. The query methods search only the stored lines, while errorCount()
 * reads the separate counter.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::vector<LogLine> lines;
    std::size_t errorCount = 0;
    bool devBuild = false;
    bool echo = true;
};

LogState& state() {
    // Built on first use, so logging also works during the start-up of other static objects.
    static LogState s;
    return s;
}

void write(LogLevel level, std::string_view text) {
    LogState& s = state();
    // Every line goes to stderr: stdout carries only what the command line asked for.
    if (s.echo) {
        // A string_view need not end in a null character, so the length is passed as the
        // precision.
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                     static_cast<int>(text.size()), text.data());
        std::fflush(stderr);
    }
    if (level == LogLevel::Error)
        ++s.errorCount;
    if (s.lines.size() >= Log::kMaxKeptLines)
        s.lines.erase(s.lines.begin());
    s.lines.push_back({level, std::string(text)});
}

}  // namespace

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}
void Log::dev(std::string_view text) {
    if (state().devBuild)
        write(LogLevel::Info, text);
}
void Log::setDevBuild(bool on) {
    state().devBuild = on;
}
bool Log::devBuild() {
    return state().devBuild;
}
void Log::setEcho(bool on) {
    state().echo = on;
}
const std::vector<LogLine>& Log::lines() {
    return state().lines;
}

std::vector<std::string> Log::errors() {
    std::vector<std::string> out;
    for (const LogLine& line : state().lines)
        if (line.level == LogLevel::Error)
            out.push_back(line.text);
    return out;
}

std::size_t Log::errorCount() {
    return state().errorCount;
}

bool Log::contains(std::string_view text, LogLevel level) {
    for (const LogLine& line : state().lines)
        if (line.level == level && line.text.find(text) != std::string::npos)
            return true;
    return false;
}

// The echo and dev switches keep their settings.
void Log::clear() {
    state().lines.clear();
    state().errorCount = 0;
}

}  // namespace engine
