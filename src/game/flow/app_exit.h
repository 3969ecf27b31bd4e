#pragma once

#include <functional>
#include <utility>

namespace Vantry {

// Ends the application cleanly after the current frame (the game-over screen's exit button).
// The composition root binds it over the engine's quit request.
class AppExit {
  public:
    explicit AppExit(std::function<void()> quit) : quit_(std::move(quit)) {}
    void Quit() const {
        if (quit_)
            quit_();
    }

  private:
    std::function<void()> quit_;
};

}  // namespace Vantry
