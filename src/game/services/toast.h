#pragma once

#include <memory>
#include <string>

namespace Vantry {

// A short message shown over the game for a moment, the way Android shows a toast: the
// press-back-again hint of the exit, where a shared picture went. The desktop form draws it
// over the interface (ToastOverlay); on Android it is the platform's toast (AndroidToast).
class Toast {
  public:
    // How long a toast stays up, in game seconds: Android's LENGTH_SHORT.
    static constexpr float kShortSeconds = 2.0f;

    virtual ~Toast() = default;

    // Shows the text, replacing a toast still up.
    virtual void Show(const std::string& text) = 0;

    // The toast in use: one that only logs the text until another is set.
    static Toast& Current();
    // nullptr goes back to the logging one.
    static void SetCurrent(std::shared_ptr<Toast> toast);
};

}  // namespace Vantry
