#pragma once

#include "engine/resources/asset_source.h"

namespace engine {

// The data as files under a folder on the disk. Links are followed when a file is read, and
// `admits` says whether one leads out of the root; listings do not descend into linked
// folders (they could lead out of the root or round in a loop).
class FileAssetSource final : public AssetSource {
  public:
    explicit FileAssetSource(std::filesystem::path root);

    const std::filesystem::path& root() const override { return root_; }
    std::string describe(std::string_view relative) const override;
    bool admits(std::string_view relative) const override;
    std::vector<std::string> list(std::string_view folder) const override;
    SDL_RWops* open(std::string_view relative) const override;

  private:
    std::filesystem::path at(std::string_view relative) const;

    std::filesystem::path root_;
    // The root with its links resolved, once: every admitted name is judged against it.
    std::filesystem::path resolvedRoot_;
};

}  // namespace engine
