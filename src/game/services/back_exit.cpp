#include "game/services/back_exit.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/flow/app_exit.h"
#include "game/services/toast.h"

namespace Vantry {

void BackExit::ExitGame() {
    if (isExit_) {
        engine::Log::info("20");
        // The engine's quit request, not a kill: what the services still hold is written at
        // their disposal and the store is closed.
        if (appExit_)
            appExit_->Quit();
        return;
    }
    isExit_ = true;
    engine::Log::info("10");
    Toast::Current().Show(kToastText);
}

void BackExit::Cancel() {
    isExit_ = false;
    curTime_ = 0.0f;
}

void BackExit::Tick() {
    Update(engine::Time::delta());
}

void BackExit::Update(float delta) {
    if (isExit_ && curTime_ < readyTime) {
        curTime_ += delta;
    } else {
        curTime_ = 0.0f;
        isExit_ = false;
    }
}

}  // namespace Vantry
