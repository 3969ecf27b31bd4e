#pragma once

#include <memory>
#include <string>

namespace engine {

class Resources;

// An offscreen frame the size of a screen, drawn through the same software renderer as a
// headless run, for tools and tests that draw without a window. While it lives its render
// device is the current one (the one before it is current again when it goes), so cameras,
// canvases and renderers see its size. `resources` is where renderers loaded from prefab files
// look up names; it may be null.
class HeadlessScreen {
  public:
    HeadlessScreen(int width, int height, Resources* resources = nullptr);
    ~HeadlessScreen();
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;

    // False (after an error line) when the offscreen surface could not be made; drawing then
    // does nothing.
    bool valid() const;
    int width() const;
    int height() const;
    void setResources(Resources* resources);
    // Writes the current frame as a PNG; false with an error line on failure.
    bool savePng(const std::string& path) const;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace engine
