#pragma once

// Shared by the fuzz targets: a scratch folder of the process's own (never the player's data
// folder), a quiet log, and the check every loader owes bad input.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder under the temporary folder made once per process and removed at exit.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantry-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            abort();
        static std::filesystem::path made = pattern;
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return made;
    }();
    return folder;
}

// Empties the scratch folder and writes one file below it (its folders made).
inline std::filesystem::path writeFresh(const std::string& relative, std::string_view bytes) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(scratch(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    std::filesystem::path file = scratch() / relative;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

// Called at the start of each input: the log keeps nothing from the one before and prints
// nothing (its lines are still counted).
inline void beginInput() {
    engine::Log::setEcho(false);
    engine::Log::clear();
}

// What happens when a target finds a promise broken: libFuzzer's runs stop on the spot with the
// input kept; the regression tests put a test failure in its place.
inline void (*onBroken)(const char* what) = [](const char*) { __builtin_trap(); };
inline void broken(const char* what) {
    onBroken(what);
}

// A loader that refused its input must have said why.
inline void requireErrorLine() {
    if (engine::Log::errorCount() == 0)
        broken("bad input was refused without an error line");
}

}  // namespace fuzz
