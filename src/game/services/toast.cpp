#include "game/services/toast.h"

#include "engine/core/log.h"

namespace Vantry {
namespace {

// Without a screen to show it on, the text still reaches the log.
class LoggedToast final : public Toast {
  public:
    void Show(const std::string& text) override { engine::Log::info("Toast: " + text); }
};

std::shared_ptr<Toast>& current() {
    static std::shared_ptr<Toast> toast;
    return toast;
}

}  // namespace

Toast& Toast::Current() {
    static LoggedToast logged;
    return current() ? *current() : logged;
}

void Toast::SetCurrent(std::shared_ptr<Toast> toast) {
    current() = std::move(toast);
}

}  // namespace Vantry
