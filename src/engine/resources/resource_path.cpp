/*
 * Decides whether a resource name may be used under the resources root, in two stages: a check of
 * the text alone, and one on the disk that resolves links and compares the result with the root. A
 * separate helper puts into words what stands at a path when it is not a regular file.
 */
#include "engine/resources/resource_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string_view whyNotPlain(std::string_view name) {
    if (name.find('\0') != std::string_view::npos)
        return "holds a NUL byte";
    if (!name.empty() && name.front() == '/')
        return "is absolute";
    if (name.find('\\') != std::string_view::npos)
        return "holds a backslash";
    // Only a whole segment counts: "a/../b" is turned down at its second segment, while "a..b/c"
    // passes. An empty name is plain, and so is one ending in a slash.
    while (!name.empty()) {
        std::size_t slash = name.find('/');
        if (name.substr(0, slash) == "..")
            return "leaves its folder with ..";
        if (slash == std::string_view::npos)
            break;
        name.remove_prefix(slash + 1);
    }
    return {};
}

bool isPlainResourceName(std::string_view name) {
    return whyNotPlain(name).empty();
}

std::string describeNonFile(const fs::path& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        if (S_ISREG(target.st_mode))
            return {};
        if (S_ISDIR(target.st_mode))
            return "a directory";
        if (S_ISFIFO(target.st_mode))
            return "a FIFO";
        if (S_ISSOCK(target.st_mode))
            return "a socket";
        return "a device file";
    }
    // One call in the common case: a look-up tries a name with every known extension.
    if (errno == ELOOP)
        return "a symlink loop";
    return "a missing file";
}

bool resolvesInside(const fs::path& canonicalRoot, const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    // A path that cannot be resolved counts as outside.
    if (error)
        return false;
    // A trailing separator leaves an empty last element; it says nothing about containment.
    auto rootEnd = canonicalRoot.end();
    if (rootEnd != canonicalRoot.begin() && std::prev(rootEnd)->empty())
        --rootEnd;
    auto r = canonicalRoot.begin();
    auto p = resolved.begin();
    // Whole elements are compared, so "/data/res2/x" does not pass as lying in "/data/res", which
    // a plain text prefix would allow. The end test comes first because the resolved path can be
    // shorter than the root.
    for (; r != rootEnd; ++r, ++p)
        if (p == resolved.end() || *p != *r)
            return false;
    return true;
}

}  // namespace engine
