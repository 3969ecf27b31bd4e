#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Keeps resource look-ups inside the resources root.

// A name or folder as written: relative, '/'-separated, with no ".." segment, backslash or NUL.
bool isPlainResourceName(std::string_view name);

// Why a name is not plain, for its error line ("holds a NUL byte"); empty for a plain name.
std::string_view whyNotPlain(std::string_view name);

// What stands at `path` (links followed) when it is not a regular file, for messages: "a
// directory", "a FIFO", "a socket", "a device file", "a symlink loop", "a missing file" (a link
// to nothing included); empty for a regular file. One stat call.
std::string describeNonFile(const std::filesystem::path& path);

// True when `path`, with every symlink resolved, lies inside (or is) `canonicalRoot`, itself
// already resolved with std::filesystem::weakly_canonical.
bool resolvesInside(const std::filesystem::path& canonicalRoot, const std::filesystem::path& path);

}  // namespace engine
