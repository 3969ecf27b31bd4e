/*
 * Forwards screenshot requests to a single handler shared by the whole program, which must be
 * installed before a save can succeed.
 */
#include "engine/render/screenshot.h"

#include "engine/core/log.h"

namespace engine {
namespace {

ScreenshotHandler& handler() {
    // Built on first use, so it can be installed even during static initialisation.
    static ScreenshotHandler installed;
    return installed;
}

}  // namespace

void setScreenshotHandler(ScreenshotHandler h) {
    handler() = std::move(h);
}

bool saveScreenshot(const std::string& path) {
    if (!handler()) {
        Log::error("Cannot save screenshot " + path + ": no display to read it from");
        return false;
    }
    return handler()(path);
}

}  // namespace engine
