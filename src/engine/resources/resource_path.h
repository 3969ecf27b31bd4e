#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Keeps resource look-ups inside the resources root.

// A name or folder as written: relative, '/'-separated, with no ".." segment, backslash or NUL.
bool isPlainResourceName(std::string_view name);

// True when `path`, with every symlink resolved, lies inside (or is) `canonicalRoot`, itself
// already resolved with std::filesystem::weakly_canonical.
bool resolvesInside(const std::filesystem::path& canonicalRoot, const std::filesystem::path& path);

}  // namespace engine
