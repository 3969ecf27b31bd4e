/*
 * Declares the end-of-run screen together with the two records it reads: references to scene
 * objects, and tuning values with built-in defaults. Both records expose their private fields to a
 * visitor through visitFields, and the screen reads them through getters. The screen itself is
 * driven by Start, Update and Stop, while its private handlers are reached through callbacks that
 * are linked between Start and Stop. The remaining members are shared services, the state of the
 * quit window and what Stop needs to put the buttons back.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/math/vec3.h"
#include "engine/routines/routine.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_handle.h"
#include "game/services/leader_board_settings.h"
#include "game/services/share_settings.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/flow/audio_clip_holder.h"
#include "game/menus/menu_state.h"

namespace engine {
// Declared without its definition because this header needs just a reference and a pointer to it.
class TweenRunner;
}

namespace Vantry {

// Forward declarations are enough for shared_ptr members; the source file includes the full types
// where their methods are called.
class AsyncProcessor;
class AudioPlayer;
class AppExit;
class GameController;

// GameOver: the screen at the end of a run: the best level, the level reached and the coins;
// restart, the sound switch, the like link, sharing a screenshot, the leaderboard, the
// achievements, quitting (two presses within 3 s), the theme shop's button and, when the
// opening allows bonuses, a gift every giftShowEvery game overs.
class MenuStateGameOver final : public MenuState {
  public:
    // References to the objects of the panel. A getter can yield null when its reference is unset,
    // so the screen tests each result or passes it to a helper that accepts null.
    class SceneObjSettings {
      public:
        engine::SceneObject* PanelGameOver() const { return panelGameOver.get(); }
        engine::SceneObject* BtnGift() const { return btnGift.get(); }
        engine::SceneObject* BtnRewVideo() const { return btnRewVideo.get(); }
        engine::SceneObject* BtnResetAchievs() const { return btnResetAchievs.get(); }
        engine::SceneObject* BtnThemes() const { return btnThemes.get(); }
        engine::UiText* TxtBestLvlNumb() const { return txtBestLvlNumb.get(); }
        engine::UiText* TxtLvlAchieve() const { return txtLvlAchieve.get(); }
        engine::UiText* TxtCoinsQTY() const { return txtCoinsQTY.get(); }
        engine::UiImage* IconSound() const { return iconSound.get(); }
        engine::SceneObject* SignNewTheme() const { return signNewTheme.get(); }

        // Not const, and the fields go in by reference, so a visitor can fill them as well as read
        // them. The strings are the names under which the data is stored: renaming one cuts the
        // field off from existing data, while renaming just the member does not.
        template <class V>
        void visitFields(V& v) {
            v.field("panelGameOver", panelGameOver);
            v.field("btnGift", btnGift);
            v.field("btnRewVideo", btnRewVideo);
            v.field("btnResetAchievs", btnResetAchievs);
            v.field("btnThemes", btnThemes);
            v.field("txtBestLvlNumb", txtBestLvlNumb);
            v.field("txtLvlAchieve", txtLvlAchieve);
            v.field("txtCoinsQTY", txtCoinsQTY);
            v.field("iconSound", iconSound);
            v.field("signNewTheme", signNewTheme);
        }

      private:
        engine::Ref<engine::SceneObject> panelGameOver;
        engine::Ref<engine::SceneObject> btnGift;
        engine::Ref<engine::SceneObject> btnRewVideo;
        engine::Ref<engine::SceneObject> btnResetAchievs;
        engine::Ref<engine::SceneObject> btnThemes;
        engine::Ref<engine::UiText> txtBestLvlNumb;
        engine::Ref<engine::UiText> txtLvlAchieve;
        engine::Ref<engine::UiText> txtCoinsQTY;
        engine::Ref<engine::UiImage> iconSound;
        engine::Ref<engine::SceneObject> signNewTheme;
    };

    // Tuning record read from the "stateGameOver" part of the menu settings asset. A value that
    // can't be read keeps the default given at its field.
    class Settings {
      public:
        const AudioClipHolder& ClipCameraShot() const { return clipCameraShot; }
        // Texture names of the sound icon.
        const std::string& SoundOn() const { return soundOn; }
        const std::string& SoundOff() const { return soundOff; }
        // Smallest distance between the game over count and the stored gift count at which a gift
        // is offered. At 0 or below, each opening with bonuses offers one.
        int GiftShowEvery() const { return giftShowEvery; }
        const std::string& LinkToLike() const { return linkToLike; }
        bool UseBtnResetAchiev() const { return useBtnResetAchiev; }

        template <class V>
        void visitFields(V& v) {
            v.field("clipCameraShot", clipCameraShot);
            v.field("soundOn", soundOn);
            v.field("soundOff", soundOff);
            v.field("giftShowEvery", giftShowEvery);
            v.field("linkToLike", linkToLike);
            v.field("useBtnResetAchiev", useBtnResetAchiev);
        }

      private:
        AudioClipHolder clipCameraShot;
        std::string soundOn;
        std::string soundOff;
        int giftShowEvery = 3;
        std::string linkToLike;
        bool useBtnResetAchiev = false;
    };

    MenuStateGameOver(std::shared_ptr<Settings> settings,
                      std::shared_ptr<SceneObjSettings> scSettings, MenuHandler* menuHandler,
                      std::shared_ptr<AudioPlayer> auPlayer,
                      std::shared_ptr<AsyncProcessor> asyncProc,
                      std::shared_ptr<GameController> gameCtrl,
                      std::shared_ptr<LeaderBoardSettings::Settings> leaderboard,
                      std::shared_ptr<ShareSettings::Settings> share,
                      std::shared_ptr<AppExit> appExit, engine::TweenRunner& tweens,
                      bool useBonuses = false);

    void Start() override;
    void Update() override;
    void Stop() override;

    // Tells what the opener asked for, not whether a gift was actually offered.
    bool UseBonuses() const { return useBonuses; }
    // The quit window is open: one more exit press within exitTime quits.
    bool IsExitArmed() const { return isExit; }

    // Length of the quit window in seconds of accumulated frame time, so it closes on an update
    // and not between frames.
    static constexpr float kExitTime = 3.0f;

  private:
    // The button handlers share the signature void() because Subscribe links them through one
    // member pointer type.
    void BtnSound();
    void ClickBtnRestart();
    void ClickBtnThemesShow();
    void ClickBtnGift();
    void ClickBtnLike();
    void ClickResetAchievs() {}
    void RewardedVideoWatch();
    // Reached from the ad service's callback and not from a button.
    void RewVideoFinished();
    void ClickBtnShare();
    void ClickBtnLeaderBords();
    void ClickBtnAchievsShow();
    void ClickExit();
    // The balance changed while this screen is up (a reward, a gift, a purchase).
    void CoinsChanged(int balance);
    // Switches the panel and the faded background together and leaves subscriptions and animations
    // alone.
    void ShowPanel(bool isShow) const;
    // Holds the screen; its last step shows the panel again only while this screen is still
    // the current one (a restart during the share must not bring it back over play).
    static engine::Routine IEShare(std::shared_ptr<MenuStateGameOver> self);
    void Click() const;
    void ShowSoundIcon(bool soundOn) const;
    void BtnsAnimation(engine::SceneObject& trans, engine::Vec3 initScale, float scaler,
                       engine::TweenHandle& seqAngles, engine::TweenHandle& seqScale);
    // Call it only while a shared_ptr owns the screen, so not from the constructor or a
    // destructor.
    void Subscribe(bool on);

    std::shared_ptr<Settings> settings;
    std::shared_ptr<SceneObjSettings> scSettings;
    std::shared_ptr<AudioPlayer> auPlayer;
    std::shared_ptr<AsyncProcessor> asyncProc;
    // May be null; the level then counts as 1.
    std::shared_ptr<GameController> gameCtrl;
    std::shared_ptr<LeaderBoardSettings::Settings> leaderboard;
    std::shared_ptr<ShareSettings::Settings> share;
    std::shared_ptr<AppExit> appExit;
    // Not owned; the runner must outlive the screen.
    engine::TweenRunner* tweens;
    bool useBonuses;
    // Whether the callbacks are linked now; changed in Subscribe alone.
    bool subscribed = false;
    // Set by the first exit press and cleared by Update when the window has run out.
    bool isExit = false;
    // Seconds since the exit was armed, 0 while it is not.
    float curTime = 0.0f;
    // Resting scales taken in Start. The defaults of 1 equal what Start records for a missing
    // button.
    engine::Vec3 initBtnGiftScale{1.0f, 1.0f, 1.0f};
    engine::Vec3 initBtnRewVideoScale{1.0f, 1.0f, 1.0f};
    engine::Vec3 initBtnThemeScale{1.0f, 1.0f, 1.0f};
    // Handles of the looping animations, kept because the loops would otherwise outlast the
    // screen; Stop kills them.
    engine::TweenHandle seqBonusAngles;
    engine::TweenHandle seqBonusScale;
    engine::TweenHandle seqThemeAngles;
    engine::TweenHandle seqThemeScale;
};

}  // namespace Vantry
