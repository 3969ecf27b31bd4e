#pragma once

#include <memory>

#include "engine/math/vec3.h"
#include "engine/routines/routine.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_image.h"
#include "game/flow/audio_clip_holder.h"
#include "game/menus/menu_state.h"

namespace Vantry {

class AudioPlayer;
class Ball;
class WindSpeedGenerator;

// InGameTimer: the HUD while the player aims and shoots. Drains the shot clock from where it
// stands to empty over timeCountDown, ticks and shakes the clock below startShake, shows the
// wind, and fires GameEvent.OnTimeUp one frame after the fill reached 0.
class MenuStateTimerShow final : public MenuState {
  public:
    class Settings {
      public:
        const AudioClipHolder& ClockTick() const { return clockTick; }
        float TimeCountDown() const { return timeCountDown; }
        // Largest offset of the shaking clock, in interface units.
        float ShakeIntensity() const { return shakeIntensity; }
        // The fill (0..1) below which the ticking and shaking begin.
        float StartShake() const { return startShake; }

        template <class V>
        void visitFields(V& v) {
            v.field("clockTick", clockTick);
            v.field("timeCountDown", timeCountDown);
            v.field("shakeIntensity", shakeIntensity);
            v.field("startShake", startShake);
        }

      private:
        AudioClipHolder clockTick;
        float timeCountDown = 10.0f;
        float shakeIntensity = 3.0f;
        float startShake = 0.3f;
    };

    MenuStateTimerShow(std::shared_ptr<Settings> settings, std::shared_ptr<AudioPlayer> auPlayer,
                       MenuHandler* menuHandler, std::shared_ptr<WindSpeedGenerator> windGener);

    // Filled by the container after construction.
    std::shared_ptr<Ball> ball;

    void Start() override;
    void Update() override;
    void Stop() override;

    // The wind speed as the HUD writes it: "-3 米/秒".
    static std::string WindText(int speed);

  private:
    void ClickBtnClose();
    // Holds the state: its last step (the time-up) may come one frame after the Stop.
    static engine::Routine ChangeFillAmount(std::shared_ptr<MenuStateTimerShow> self,
                                            engine::Ref<engine::UiImage> target,
                                            float desireFillAmount, float duration);
    void StopTicking() const;

    std::shared_ptr<Settings> settings;
    std::shared_ptr<AudioPlayer> auPlayer;
    std::shared_ptr<WindSpeedGenerator> windGener;
    bool isTimeShow = false;
    bool canShake = false;
    bool subscribed = false;
    engine::Vec3 initPos{};
};

}  // namespace Vantry
