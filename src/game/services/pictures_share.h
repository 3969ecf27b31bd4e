#pragma once

#include <filesystem>

#include "game/services/share_target.h"

namespace Vantry {

// Sharing on desktop: the screenshot is copied into the player's pictures folder as
// "Vantry Golf/vantry-golf-NNNN.png", numbered one past the highest number already there,
// with the share text beside it in "vantry-golf-NNNN.txt"; the path is logged. A number whose
// picture or text exists is never reused: each file is created only if it is not there yet.
// A toast then says where the picture went (kToastPrefix and the path, the home folder as
// "~").
class PicturesShare final : public ShareTarget {
  public:
    static inline const std::string kFolderName = "Vantry Golf";
    static inline const std::string kFilePrefix = "vantry-golf-";
    static inline const std::string kToastPrefix = "已分享到 ";

    // The run's pictures folder (engine::picturesFolder()) when it has one, else the one from
    // the environment.
    PicturesShare();
    explicit PicturesShare(std::filesystem::path picturesFolder)
        : pictures_(std::move(picturesFolder)) {}

    // $XDG_PICTURES_DIR when it is an absolute path, else $HOME/Pictures; empty when neither
    // is known.
    static std::filesystem::path PicturesFolderFromEnvironment();

    std::optional<std::string> Share(const std::string& text, const std::string& imagePath,
                                     const std::string& subject) override;

  private:
    std::filesystem::path pictures_;
};

}  // namespace Vantry
