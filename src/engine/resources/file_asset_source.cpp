#include "engine/resources/file_asset_source.h"

#include <SDL_rwops.h>

#include <system_error>

#include "engine/resources/resource_path.h"

namespace engine {
namespace fs = std::filesystem;

fs::path FileAssetSource::at(std::string_view relative) const {
    return relative.empty() ? root_ : root_ / std::string(relative);
}

std::string FileAssetSource::describe(std::string_view relative) const {
    return describeNonFile(at(relative));
}

bool FileAssetSource::admits(std::string_view relative) const {
    std::error_code error;
    fs::path resolvedRoot = fs::weakly_canonical(root_, error);
    return resolvesInside(error ? root_ : resolvedRoot, at(relative));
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
