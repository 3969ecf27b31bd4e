/*
 * Two checks on resource paths: one looks at the text of a name alone, the other asks the file
 * system where a path really leads. The second is needed because a plain name can still pass
 * through a symlink.
 */
#include "engine/resources/resource_path.h"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

bool isPlainResourceName(std::string_view name) {
    if (!name.empty() && name.front() == '/')
        return false;
    if (name.find('\\') != std::string_view::npos)
        return false;
    if (name.find('\0') != std::string_view::npos)
        return false;
    while (!name.empty()) {
        std::size_t slash = name.find('/');
        // Compares whole segments, so "a/../b" fails while "a..b" passes.
        if (name.substr(0, slash) == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        name.remove_prefix(slash + 1);
    }
    return true;
}

bool resolvesInside(const fs::path& canonicalRoot, const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return false;
    // A trailing separator leaves an empty last element; it says nothing about containment.
    auto rootEnd = canonicalRoot.end();
    if (rootEnd != canonicalRoot.begin() && std::prev(rootEnd)->empty())
        --rootEnd;
    auto r = canonicalRoot.begin();
    auto p = resolved.begin();
    // Goes element by element rather than by characters, so "/data/res2" is not taken to be inside
    // "/data/res".
    for (; r != rootEnd; ++r, ++p)
        if (p == resolved.end() || *p != *r)
            return false;
    return true;
}

}  // namespace engine
