#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "engine/resources/asset_source.h"

namespace engine {

// The data as the files an asset index lists, opened through SDL_RWFromFile by their name
// under the root: on Android a root relative to the APK's assets reads them from the APK
// (whose folders native code cannot list), elsewhere it reads files. Kinds and listings come
// from the index alone; nothing is listed or checked on the disk.
class IndexedAssetSource final : public AssetSource {
  public:
    // `index` holds one line per file, "<size> <name relative to the root>"; a line of
    // another form gets an error line and is skipped.
    IndexedAssetSource(std::filesystem::path root, std::string_view index);

    const std::filesystem::path& root() const override { return root_; }
    std::string describe(std::string_view relative) const override;
    bool admits(std::string_view) const override { return true; }
    std::vector<std::string> list(std::string_view folder) const override;
    SDL_RWops* open(std::string_view relative) const override;

    // The size the index gives a file; nothing for a name it does not list.
    std::optional<std::uint64_t> listedSize(std::string_view relative) const;

  private:
    std::filesystem::path root_;
    std::map<std::string, std::uint64_t, std::less<>> files_;
    std::set<std::string, std::less<>> folders_;
};

// The index of Assets/Vantry/Resources made when the game was built.
std::string_view builtInAssetIndex();

}  // namespace engine
