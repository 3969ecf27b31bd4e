#pragma once

#include <memory>
#include <string>

#include "engine/di/roles.h"

namespace Vantry {

class AppExit;

// Press back twice to leave: ExitGame() opens a window of readyTime seconds and shows the
// toast kToastText; a second ExitGame() while the window is open ends the game cleanly through
// AppExit (the loop ends after the frame, the services are disposed, the store is closed).
// Once the window has gone by, ExitGame() only opens it again. The window runs on game time,
// one frame's delta per tick, so it stands still while the game is in the background.
// Panels' back buttons reach it through the relay kRelayName.
class BackExit final : public engine::Tickable {
  public:
    static inline const std::string kToastText = "再次按下返回键退出游戏";
    static inline const std::string kRelayName = "BackExit.ExitGame";

    explicit BackExit(std::shared_ptr<AppExit> appExit) : appExit_(std::move(appExit)) {}

    // Seconds during which a second request ends the game.
    float readyTime = 5.0f;

    void ExitGame();
    // Clears a pending request (opening the shop does).
    void Cancel();
    // Advances the window by the frame's delta.
    void Tick() override;
    // The window's step: while a request is pending and under readyTime old, it ages by
    // delta; past that the request lapses.
    void Update(float delta);

    bool IsExit() const { return isExit_; }
    float CurTime() const { return curTime_; }

  private:
    std::shared_ptr<AppExit> appExit_;
    bool isExit_ = false;
    float curTime_ = 0.0f;
};

}  // namespace Vantry
