#include "engine/resources/file_asset_source.h"

#include <SDL_rwops.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "engine/resources/resource_path.h"

namespace engine {
namespace fs = std::filesystem;

FileAssetSource::FileAssetSource(fs::path root) : root_(std::move(root)) {
    std::error_code error;
    resolvedRoot_ = fs::weakly_canonical(root_, error);
    if (error)
        resolvedRoot_ = root_;
}

fs::path FileAssetSource::at(std::string_view relative) const {
    return relative.empty() ? root_ : root_ / std::string(relative);
}

std::string FileAssetSource::describe(std::string_view relative) const {
    return describeNonFile(at(relative));
}

bool FileAssetSource::admits(std::string_view relative) const {
    // Names hold no "..", so a path below the root whose parts are no links stays inside it:
    // one lstat per part instead of resolving the whole path. The first link (or a part that
    // cannot be looked at) sends the name to the full resolution.
    fs::path path = root_;
    for (const fs::path& part : fs::path(std::string(relative))) {
        path /= part;
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0) {
            if (errno == ENOENT)
                return true;  // the rest is missing: nothing below can lead out
            return resolvesInside(resolvedRoot_, at(relative));
        }
        if (S_ISLNK(entry.st_mode))
            return resolvesInside(resolvedRoot_, at(relative));
    }
    return true;
}

std::vector<std::string> FileAssetSource::list(std::string_view folder) const {
    std::vector<std::string> entries;
    const fs::path dir = at(folder);
    std::error_code error;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
        entries.push_back(it->path().lexically_relative(root_).generic_string());
    return entries;
}

SDL_RWops* FileAssetSource::open(std::string_view relative) const {
    return SDL_RWFromFile(at(relative).c_str(), "rb");
}

}  // namespace engine
