/*
 * Reads a whole file through whichever SDL_RWops the source opens, and splits a disk path into a
 * source and a name for AssetFile. The plain read calls the limited one with the largest possible
 * limit, so both share the same checks.
 */
#include "engine/resources/asset_source.h"

#include <SDL_rwops.h>

#include <cstdint>

#include "engine/resources/file_asset_source.h"

namespace engine {

std::optional<std::string> AssetSource::read(std::string_view relative) const {
    std::int64_t size = -1;
    return read(relative, INT64_MAX, size);
}

std::optional<std::string> AssetSource::read(std::string_view relative, std::int64_t maxBytes,
                                             std::int64_t& size) const {
    size = -1;
    SDL_RWops* in = open(relative);
    if (!in)
        return std::nullopt;
    size = SDL_RWsize(in);
    // An unknown size is negative and passes this test, so the limit binds only when the size is
    // known beforehand.
    if (size > maxBytes) {
        SDL_RWclose(in);
        return std::nullopt;
    }
    std::string bytes;
    if (size > 0)
        bytes.reserve(static_cast<std::size_t>(size));
    char chunk[16384];
    std::size_t got = 0;
    while ((got = SDL_RWread(in, chunk, 1, sizeof chunk)) > 0)
        bytes.append(chunk, got);
    // A short read with the size known is a failed one (SDL_RWread cannot tell end from error).
    const bool complete = size < 0 || bytes.size() == static_cast<std::size_t>(size);
    SDL_RWclose(in);
    if (!complete)
        return std::nullopt;
    return bytes;
}

// "art/hero.png" becomes a source rooted at "art" and the name "hero.png"; withExtension then
// names neighbours in that same folder.
AssetFile::AssetFile(const std::filesystem::path& file)
    : source_(std::make_shared<FileAssetSource>(file.parent_path())),
      relative_(file.filename().string()) {}

AssetFile AssetFile::withExtension(std::string_view extension) const {
    std::filesystem::path other(relative_);
    other.replace_extension(std::string(extension));
    return AssetFile(source_, other.generic_string());
}

}  // namespace engine
