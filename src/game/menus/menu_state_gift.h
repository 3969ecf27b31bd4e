#pragma once

#include <memory>

#include "engine/math/vec3.h"
#include "engine/routines/routine.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/ui_text.h"
#include "game/flow/audio_clip_holder.h"
#include "game/menus/menu_state.h"

namespace engine {
class TweenRunner;
}

namespace Vantry {

class AudioPlayer;

// Gift: a box the player taps; it bounces open, a glow bursts out behind it, a coin sound
// plays and the earned-coins panel follows with a random amount (minCoins included to maxCoins
// excluded), 1.6 s after the tap.
class MenuStateGift final : public MenuState {
  public:
    class Settings {
      public:
        const AudioClipHolder& ClipCoinsGet() const { return coinsGet; }
        int MinCoins() const { return minCoins; }
        int MaxCoins() const { return maxCoins; }

        template <class V>
        void visitFields(V& v) {
            v.field("coinsGet", coinsGet);
            v.field("minCoins", minCoins);
            v.field("maxCoins", maxCoins);
        }

      private:
        AudioClipHolder coinsGet;
        int minCoins = 10;
        int maxCoins = 20;
    };

    class SceneObjSettings {
      public:
        engine::SceneObject* PanelGift() const { return panelGift.get(); }
        engine::SceneObject* Gift() const { return gift.get(); }
        engine::SceneObject* CircleGift() const { return circleGift.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("panelGift", panelGift);
            v.field("gift", gift);
            v.field("circleGift", circleGift);
        }

      private:
        engine::Ref<engine::SceneObject> panelGift;
        engine::Ref<engine::SceneObject> gift;
        engine::Ref<engine::SceneObject> circleGift;
    };

    MenuStateGift(std::shared_ptr<Settings> settings, std::shared_ptr<SceneObjSettings> scSettings,
                  std::shared_ptr<AudioPlayer> auPlayer, MenuHandler* menuHandler,
                  engine::TweenRunner& tweens);

    void Start() override;
    void Stop() override;

    bool IsClickOnGift() const { return isClickOnGift; }

  private:
    void OpenGift();
    void GetCoins();
    void Subscribe(bool on);
    // The chain after the tap. It outlives the state (the panel may be left meanwhile) but
    // touches the glow only while this gift is on screen, and opens the earned coins only
    // while the menus are still off play (the gift or the game-over screen).
    static engine::Routine WaitAndCircleAppear(std::weak_ptr<MenuStateGift> gift,
                                               MenuHandler* handler,
                                               std::shared_ptr<Settings> settings,
                                               std::shared_ptr<AudioPlayer> auPlayer,
                                               float waitTime);

    std::shared_ptr<Settings> settings;
    std::shared_ptr<SceneObjSettings> scSettings;
    std::shared_ptr<AudioPlayer> auPlayer;
    engine::TweenRunner* tweens;
    engine::Vec3 giftOrgScale{1.0f, 1.0f, 1.0f};
    engine::Vec3 circleOrgScale{1.0f, 1.0f, 1.0f};
    engine::TweenHandle giftSequence;
    engine::TweenHandle circleTween;
    bool isClickOnGift = false;
    bool subscribed = false;
};

// EarnCoins: shows an amount of coins and adds it to the balance when the player collects it,
// then returns to the game-over screen.
class MenuStateEarnCoins final : public MenuState {
  public:
    class Settings {
      public:
        const AudioClipHolder& ClipGetCoins() const { return getCoins; }

        template <class V>
        void visitFields(V& v) {
            v.field("getCoins", getCoins);
        }

      private:
        AudioClipHolder getCoins;
    };

    class SceneObjSettings {
      public:
        engine::UiText* TxtEarnedCoins() const { return txtEarnedCoins.get(); }
        engine::SceneObject* PanelCoinsEarned() const { return panelCoinsEarned.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("txtEarnedCoins", txtEarnedCoins);
            v.field("panelCoinsEarned", panelCoinsEarned);
        }

      private:
        engine::Ref<engine::UiText> txtEarnedCoins;
        engine::Ref<engine::SceneObject> panelCoinsEarned;
    };

    MenuStateEarnCoins(std::shared_ptr<Settings> settings,
                       std::shared_ptr<SceneObjSettings> scSettings,
                       std::shared_ptr<AudioPlayer> auPlayer, MenuHandler* menuHandler,
                       int coinsEarned = 0);

    void Start() override;
    void Stop() override;

    int CoinsEarned() const { return coinsEarned; }

  private:
    void GetCoins();
    void Subscribe(bool on);

    std::shared_ptr<Settings> settings;
    std::shared_ptr<SceneObjSettings> scSettings;
    std::shared_ptr<AudioPlayer> auPlayer;
    int coinsEarned;
    bool subscribed = false;
};

}  // namespace Vantry
