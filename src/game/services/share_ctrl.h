#pragma once

#include <memory>
#include <string>

#include "game/services/share_target.h"

namespace Vantry {

class AsyncProcessor;

// Sharing a screenshot of the game with a short text, from the game-over screen. The
// screenshot is always the same file, ScreenshotName in the player's data folder, replaced by
// the next one; it is taken at the end of the frame in which it was asked for, after drawing,
// so a panel hidden in that frame is not in it. Then ShareScreenshotWithText hands it to the
// share target (Android's share sheet, or the pictures folder on desktop). Every share that
// went is written to the ServiceLog; one that could not go is one error line.
class ShareCtrl {
  public:
    static inline const std::string ScreenshotName = "screenshot2.png";

    ShareCtrl() = delete;

    // Full path of the last screenshot asked for; empty before the first.
    static const std::string& ScreenShotPath();

    // Asks for the screenshot, taken at the end of this frame by a routine on `async`.
    static void MakeScreenShot(AsyncProcessor& async);
    // Shares the last screenshot with the text (the url is not sent: the text carries what the
    // player says). Refused with an error line when that screenshot was not taken.
    static void ShareScreenshotWithText(const std::string& text, const std::string& url);
    static void Share(const std::string& shareText, const std::string& imagePath,
                      const std::string& url, const std::string& subject);

    // The share target in use: the pictures folder until another is set.
    static ShareTarget& Target();
    // nullptr goes back to the pictures folder.
    static void SetTarget(std::shared_ptr<ShareTarget> target);
    // Back to a fresh process's state (tests).
    static void Reset();
};

}  // namespace Vantry
