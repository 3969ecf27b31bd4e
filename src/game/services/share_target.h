#pragma once

#include <optional>
#include <string>

namespace Vantry {

// Where a shared screenshot and its text go: the platform's share sheet on Android
// (AndroidShare), the player's pictures folder on desktop (PicturesShare).
class ShareTarget {
  public:
    virtual ~ShareTarget() = default;

    // Offers the picture at imagePath with the text. On success, where the picture went (for
    // the log); nullopt, after one error line, when it could not be offered.
    virtual std::optional<std::string> Share(const std::string& text, const std::string& imagePath,
                                             const std::string& subject) = 0;
};

}  // namespace Vantry
