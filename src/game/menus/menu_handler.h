#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/di/extra_args.h"
#include "engine/di/roles.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/flow/audio_clip_holder.h"
#include "game/menus/menu_states.h"

namespace Vantry {

struct AdsData;
class AsyncProcessor;
class GameController;
class MenuState;
class MenuStateFactory;
struct RateData;

// Owns the screen-space interface: the in-game HUD (level number, shot clock, wind, give-up
// button, message text) and every modal panel, through a state machine over MenuStates.
// Exactly one state object is current once the first change has happened; a change stops the
// current object and starts a fresh one of the asked kind.
class MenuHandler final : public engine::Initializable,
                          public engine::Tickable,
                          public engine::Disposable,
                          public std::enable_shared_from_this<MenuHandler> {
  public:
    class MenuSettings {
      public:
        const AudioClipHolder& Click() const { return click; }

        template <class V>
        void visitFields(V& v) {
            v.field("click", click);
        }

      private:
        AudioClipHolder click;
    };

    class SceneObjSettings {
      public:
        engine::AudioSource* MenuAudioSrc() const { return menuAudioSrc.get(); }
        engine::SceneObject* PanelInGame() const { return panelInGame.get(); }
        engine::SceneObject* BackGroundFade() const { return backGroundFade.get(); }
        engine::SceneObject* BtnClose() const { return btnClose.get(); }
        engine::UiText* TxtGameState() const { return txtGameState.get(); }
        engine::UiText* TxtLevel() const { return txtLevel.get(); }
        engine::Transform* Clock() const { return transformOf(clock); }
        engine::UiImage* Indicator() const { return indicator.get(); }
        engine::UiText* TxtLevelNumb() const { return txtLevelNumb.get(); }
        engine::SceneObject* WindArrowHolder() const { return windArrowHolder.get(); }
        engine::UiText* TxtWindSpeed() const { return txtWindSpeed.get(); }
        engine::Transform* WindArrow() const { return transformOf(windArrow); }
        // The in-game balance (kept by the panel's AdScript), its coin and its video button.
        engine::UiText* TxtCoinsInGame() const { return txtCoinsInGame.get(); }
        engine::SceneObject* ImgCoinInGame() const { return imgCoinInGame.get(); }
        engine::SceneObject* BtnVideoInGame() const { return btnVideoInGame.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("menuAudioSrc", menuAudioSrc);
            v.field("panelInGame", panelInGame);
            v.field("backGroundFade", backGroundFade);
            v.field("btnClose", btnClose);
            v.field("txtGameState", txtGameState);
            v.field("txtLevel", txtLevel);
            v.field("clock", clock);
            v.field("indicator", indicator);
            v.field("txtLevelNumb", txtLevelNumb);
            v.field("windArrowHolder", windArrowHolder);
            v.field("txtWindSpeed", txtWindSpeed);
            v.field("windArrow", windArrow);
            v.field("txtCoinsInGame", txtCoinsInGame);
            v.field("imgCoinInGame", imgCoinInGame);
            v.field("btnVideoInGame", btnVideoInGame);
        }

      private:
        static engine::Transform* transformOf(const engine::Ref<engine::SceneObject>& ref) {
            engine::SceneObject* o = ref.get();
            return o ? &o->transform() : nullptr;
        }

        engine::Ref<engine::AudioSource> menuAudioSrc;
        engine::Ref<engine::SceneObject> panelInGame;
        engine::Ref<engine::SceneObject> backGroundFade;
        engine::Ref<engine::SceneObject> btnClose;
        engine::Ref<engine::UiText> txtGameState;
        engine::Ref<engine::UiText> txtLevel;
        engine::Ref<engine::SceneObject> clock;
        engine::Ref<engine::UiImage> indicator;
        engine::Ref<engine::UiText> txtLevelNumb;
        engine::Ref<engine::SceneObject> windArrowHolder;
        engine::Ref<engine::UiText> txtWindSpeed;
        engine::Ref<engine::SceneObject> windArrow;
        engine::Ref<engine::UiText> txtCoinsInGame;
        engine::Ref<engine::SceneObject> imgCoinInGame;
        engine::Ref<engine::SceneObject> btnVideoInGame;
    };

    MenuHandler(std::shared_ptr<MenuSettings> settings, std::shared_ptr<SceneObjSettings> scSettings,
                std::shared_ptr<MenuStateFactory> stateFactory,
                std::shared_ptr<AsyncProcessor> async);
    ~MenuHandler() override;
    MenuHandler(const MenuHandler&) = delete;
    MenuHandler& operator=(const MenuHandler&) = delete;

    // Filled by the container after construction.
    std::shared_ptr<GameController> gameCtrl;

    // The level text reads "1", the wind indicator hides, the MenuTestEvent triggers are
    // subscribed for the handler's life.
    void Initialize() override;
    // The current state's Update; nothing before the first state.
    void Tick() override;
    // The current state's Dispose; the state and the controller are then let go.
    void Dispose() override;

    // Stops the current state and starts a new one of that kind (also for the current kind),
    // with `constructorArgs` matched to the new state's extra parameters by type. A value
    // outside MenuStates throws MenuAssertionError before anything changes: the current state
    // stays current and running. A kind this build has no panel for is one error line, and
    // the current state stays too.
    void ChangeState(MenuStates state, engine::ExtraArgs constructorArgs = {});

    // The kind of the current state; meaningless while HasState() is false.
    MenuStates State() const { return state_; }
    bool HasState() const { return static_cast<bool>(current); }
    const std::shared_ptr<MenuState>& CurrentState() const { return current; }

    engine::SceneObject* PanelInGame() const { return scSettings->PanelInGame(); }
    engine::SceneObject* BackGroundFaded() const { return scSettings->BackGroundFade(); }
    engine::SceneObject* BtnClose() const { return scSettings->BtnClose(); }
    engine::UiText* TxtGameState() const { return scSettings->TxtGameState(); }
    engine::UiText* TxtLevelNumb() const { return scSettings->TxtLevelNumb(); }
    engine::UiImage* Indicator() const { return scSettings->Indicator(); }
    engine::Transform* Clock() const { return scSettings->Clock(); }
    engine::AudioSource* AudioSource() const { return scSettings->MenuAudioSrc(); }
    const AudioClipHolder& Click() const { return settings->Click(); }
    const SceneObjSettings& ScSettings() const { return *scSettings; }
    AsyncProcessor& Async() const { return *async; }
    // The level number of the current run (1 before the controller is there).
    int LevelScore() const;
    // The configuration the controller loaded; nullptr while absent.
    const AdsData* AdsDataObj() const;
    const RateData* RateDataObj() const;

  private:
    void InGameStart();
    void InGameTimer();
    void GameOver();
    void ShowText(const std::string& message);
    void RateUs();
    void Gift();
    void EarnCoins(int value);
    void ThemeShow();
    void RewardedVideo();
    void Tutorial();
    void Subscribe(bool on);

    std::shared_ptr<MenuSettings> settings;
    std::shared_ptr<SceneObjSettings> scSettings;
    std::shared_ptr<MenuStateFactory> stateFactory;
    std::shared_ptr<AsyncProcessor> async;
    std::shared_ptr<MenuState> current;
    MenuStates state_ = MenuStates::TapToStart;
    bool subscribed = false;
};

// Shows or hides an object that may be missing from the scene.
void SetShown(engine::SceneObject* object, bool shown);
void SetShown(engine::Component* component, bool shown);

}  // namespace Vantry
