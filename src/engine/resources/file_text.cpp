/*
 * Reads whole files into strings: one function takes a disk path and stays silent on failure, the
 * other goes through an asset source and logs one line that tells an oversized file from an
 * unreadable one.
 */
#include "engine/resources/file_text.h"

#include <SDL_rwops.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return text;
}

std::optional<std::string> readDataFile(const AssetFile& file, std::string_view shownName) {
    // The size is known from the source before a byte is read: an oversized file never is.
    std::int64_t size = -1;
    const auto limit = static_cast<std::int64_t>(kMaxDataFileBytes);
    std::optional<std::string> text = file.read(limit, size);
    // A failed read with size at 4194305 gets the first message; at 4194304, or with size still
    // -1, it falls through to "Cannot read".
    if (!text && size > limit) {
        Log::error(std::string(shownName) + " is " + std::to_string(size) +
                   " bytes, more than the " + std::to_string(kMaxDataFileBytes) +
                   " a data file may hold; it is not read");
        return std::nullopt;
    }
    if (!text)
        Log::error("Cannot read " + file.string());
    return text;
}

}  // namespace engine
