/*
 * Runs the shot clock on the HUD. Start shows the panel and wind, then launches a routine that
 * drains the indicator's fill frame by frame; Update reads that same fill to decide when to tick
 * and shake, so the two meet only through the image. The countdown ends in OnTimeUp, the close
 * button in OnGameOverFromClose. Stop undoes the shaking and lets a countdown that still has time
 * left end silently.
 */
#include "game/menus/menu_state_timer_show.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/ball/ball.h"
#include "game/ball/wind_speed_generator.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"
#include "game/flow/game_event.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/util/extension_methods.h"

namespace Vantry {

MenuStateTimerShow::MenuStateTimerShow(std::shared_ptr<Settings> settingsRecord,
                                       std::shared_ptr<AudioPlayer> audio, MenuHandler* handler,
                                       std::shared_ptr<WindSpeedGenerator> wind)
    : MenuState(handler),
      settings(std::move(settingsRecord)),
      auPlayer(std::move(audio)),
      windGener(std::move(wind)) {}

std::string MenuStateTimerShow::WindText(int speed) {
    return std::to_string(speed) + " 米/秒";
}

void MenuStateTimerShow::Start() {
    engine::Transform* clock = menuHandler->Clock();
    // The rest position that the shake is centred on and that Stop puts back, so it has to be read
    // before any shaking.
    if (clock)
        initPos = clock->position();
    SetShown(menuHandler->PanelInGame(), true);
    SetShown(menuHandler->BackGroundFaded(), false);
    SetShown(menuHandler->BtnClose(), true);

    const MenuHandler::SceneObjSettings& sc = menuHandler->ScSettings();
    const int speed = windGener ? windGener->CurrWindSpeed() : 0;
    // No generator counts as no wind, and at speed 0 the arrow holder is hidden. Otherwise the
    // sign picks the direction: -3 turns the arrow to 0 degrees, 3 to 180.
    if (speed != 0) {
        SetShown(sc.WindArrowHolder(), true);
        if (engine::UiText* text = sc.TxtWindSpeed())
            text->setText(WindText(speed));
        if (engine::Transform* arrow = sc.WindArrow())
            ExtensionMethods::SetAngleZ(*arrow, speed < 0 ? 0.0f : 180.0f);
    } else {
        SetShown(sc.WindArrowHolder(), false);
    }

    // Set before the routine is launched, which ends at the first check that finds it false.
    isTimeShow = true;
    if (engine::UiImage* fill = menuHandler->Indicator()) {
        engine::Ref<engine::UiImage> target(
            std::static_pointer_cast<engine::UiImage>(fill->shared_from_this()));
        menuHandler->Async().Run(ChangeFillAmount(self<MenuStateTimerShow>(), std::move(target),
                                                  0.0f, settings->TimeCountDown()));
    }
    MenuEvent::OnBtnClose.add(self<MenuStateTimerShow>(), &MenuStateTimerShow::ClickBtnClose);
    subscribed = true;
}

engine::Routine MenuStateTimerShow::ChangeFillAmount(std::shared_ptr<MenuStateTimerShow> self,
                                                     engine::Ref<engine::UiImage> target,
                                                     float desireFillAmount, float duration) {
    // The drain starts from the present fill but still takes the full duration: from 0.5 over 10
    // s, the fill is 0.25 after 5 s.
    engine::UiImage* first = target.get();
    const float startFillAmount = first ? first->fillAmount() : 1.0f;
    float timeElapsed = 0.0f;
    for (;;) {
        // The time check comes first: the time-up fires one step after the fill reached 0,
        // even when the state has been stopped in between.
        if (timeElapsed >= duration) {
            self->StopTicking();
            GameEvent::OnTimeUp.invoke();
            co_return;
        }
        if (!self->isTimeShow)
            co_return;
        timeElapsed += engine::Time::delta();
        const float t = duration > 0.0f ? std::clamp(timeElapsed / duration, 0.0f, 1.0f) : 1.0f;
        // Looked up anew on each step; if the image is gone, the time still runs on to the
        // time-up.
        if (engine::UiImage* fill = target.get())
            fill->setFillAmount(startFillAmount + (desireFillAmount - startFillAmount) * t);
        co_await engine::NextFrame{};
    }
}

void MenuStateTimerShow::Update() {
    engine::UiImage* fill = menuHandler->Indicator();
    engine::Transform* clock = menuHandler->Clock();
    const float amount = fill ? fill->fillAmount() : 0.0f;
    // Each offset is taken from initPos, not from the last position, so the clock never drifts; z
    // is kept.
    if (amount > 0.0f && canShake && clock) {
        const engine::Vec3 r = engine::Random::insideUnitSphere();
        const float k = settings->ShakeIntensity();
        clock->setPosition({initPos.x + r.x * k, initPos.y + r.y * k, clock->position().z});
    }
    // canShake lets the ticking start once per run. With a full clock, 10 s and a threshold of
    // 0.3, that is just after 7 s; shaking follows from the next Update.
    if (amount < settings->StartShake() && !canShake) {
        auPlayer->PlayLong(menuHandler->AudioSource(), settings->ClockTick());
        canShake = true;
    }
}

// Only the ticking, the source's own clip, ends: the give-up click started just before this
// state stops plays on.
void MenuStateTimerShow::StopTicking() const {
    if (engine::AudioSource* source = menuHandler->AudioSource()) {
        source->stopClip();
        source->setClip(nullptr);
    }
}

void MenuStateTimerShow::Stop() {
    if (subscribed) {
        MenuEvent::OnBtnClose.remove(self<MenuStateTimerShow>(), &MenuStateTimerShow::ClickBtnClose);
        subscribed = false;
    }
    isTimeShow = false;
    SetShown(menuHandler->PanelInGame(), false);
    SetShown(menuHandler->ScSettings().WindArrowHolder(), false);
    StopTicking();
    // Rearms the ticking for the next Start.
    canShake = false;
    if (engine::Transform* clock = menuHandler->Clock())
        clock->setPosition(initPos);
}

void MenuStateTimerShow::ClickBtnClose() {
    auPlayer->Play(menuHandler->AudioSource(), menuHandler->Click());
    // Mutes the ball's own source; the click plays on the menu's source and stays audible.
    if (ball) {
        if (engine::AudioSource* source = ball->AuSource())
            source->setVolume(0.0f);
    }
    GameEvent::OnGameOverFromClose.invoke();
}

}  // namespace Vantry
