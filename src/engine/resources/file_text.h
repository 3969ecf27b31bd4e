#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/resources/asset_source.h"

namespace engine {

// The whole content of a file, byte for byte; nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

// Data text files (JSON, prefabs, meshes, materials) are small: the largest shipped one is
// about 120 KB. One beyond this is broken (a runaway string, say) and is not read at all, so
// that it can neither stall the start nor take the memory.
inline constexpr std::uintmax_t kMaxDataFileBytes = 4u << 20;

// The text of a data file for a loader. When it cannot be had, logs one line and gives
// nothing: "Cannot read <file>", or "<shownName> is N bytes, more than ..." for a file larger
// than kMaxDataFileBytes.
std::optional<std::string> readDataFile(const AssetFile& file, std::string_view shownName);

}  // namespace engine
