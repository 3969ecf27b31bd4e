#pragma once

#include <functional>
#include <string>

namespace engine {

// Writes what is on the screen as a PNG. The application installs the handler (its display
// knows how to read the frame); game code calls saveScreenshot.
using ScreenshotHandler = std::function<bool(const std::string& path)>;
void setScreenshotHandler(ScreenshotHandler handler);

// False with an error line when no handler is installed or the handler fails.
bool saveScreenshot(const std::string& path);

}  // namespace engine
