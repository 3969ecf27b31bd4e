/*
 * Runs the game-over screen as one menu state. Start fills and shows the panel, decides on the
 * offers, starts the wobble animations and subscribes to the button relays, the rewarded-video
 * callback and the coin balance. Some handlers ask the menu handler for another state, which leads
 * to Stop; Stop ends the animations, unsubscribes and hides the panel. Sharing runs as a routine
 * that can outlast the state, and leaving the game takes two presses within a window timed by
 * Update.
 */
#include "game/menus/menu_state_game_over.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/di/extra_args.h"
#include "engine/math/quat.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "game/flow/async_processor.h"
#include "game/flow/app_exit.h"
#include "game/flow/audio_player.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_event.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/services/ads_ctrl.h"
#include "game/services/prefs_center.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/share_ctrl.h"
#include "game/services/url_opener.h"
#include "game/themes/ui_theme.h"
#include "game/util/debug_dev_build.h"
#include "game/util/extension_methods.h"
#include "game/util/saturating.h"
#include "game/util/tools.h"

namespace Vantry {

// Subscribing has to wait for Start, because shared_from_this needs an owning shared_ptr, which
// does not exist yet during construction. The tween runner is kept as a plain pointer and must
// outlive the state.
MenuStateGameOver::MenuStateGameOver(std::shared_ptr<Settings> settingsRecord,
                                     std::shared_ptr<SceneObjSettings> sceneRecord,
                                     MenuHandler* handler, std::shared_ptr<AudioPlayer> audio,
                                     std::shared_ptr<AsyncProcessor> async,
                                     std::shared_ptr<GameController> controller,
                                     std::shared_ptr<LeaderBoardSettings::Settings> leaderboardRecord,
                                     std::shared_ptr<ShareSettings::Settings> shareRecord,
                                     std::shared_ptr<AppExit> exit,
                                     engine::TweenRunner& tweenRunner, bool bonuses)
    : MenuState(handler),
      settings(std::move(settingsRecord)),
      scSettings(std::move(sceneRecord)),
      auPlayer(std::move(audio)),
      asyncProc(std::move(async)),
      gameCtrl(std::move(controller)),
      leaderboard(std::move(leaderboardRecord)),
      share(std::move(shareRecord)),
      appExit(std::move(exit)),
      tweens(&tweenRunner),
      useBonuses(bonuses) {}

namespace {

// A missing object reads as scale 1, and setScale and setText skip one, so Start and Stop need no
// null checks around them.
engine::Vec3 scaleOf(const engine::SceneObject* o) {
    return o ? o->transform().localScale() : engine::Vec3{1.0f, 1.0f, 1.0f};
}

void setScale(engine::SceneObject* o, engine::Vec3 s) {
    if (o)
        o->transform().setLocalScale(s);
}

void setText(engine::UiText* text, const std::string& value) {
    if (text)
        text->setText(value);
}

}  // namespace

void MenuStateGameOver::Start() {
    const SceneObjSettings& sc = *scSettings;
    // Saved before any tween starts, because Stop writes these scales back; read later, they could
    // be a size from mid-animation.
    initBtnGiftScale = scaleOf(sc.BtnGift());
    initBtnRewVideoScale = scaleOf(sc.BtnRewVideo());
    initBtnThemeScale = scaleOf(sc.BtnThemes());

    SetShown(sc.BtnRewVideo(), false);
    SetShown(sc.BtnGift(), false);
    SetShown(sc.SignNewTheme(), false);
    // Stop restores scales but not rotations, so this button may still be tilted from an earlier
    // wobble. The gift button gets its angle from BtnsAnimation when it is shown.
    if (engine::SceneObject* themes = sc.BtnThemes())
        themes->transform().setLocalRotation(engine::Quat::identity());

    SetShown(sc.PanelGameOver(), true);
    SetShown(menuHandler->BackGroundFaded(), true);

    setText(sc.TxtBestLvlNumb(), std::to_string(PrefsCenter::LvlBestScore()));
    setText(sc.TxtCoinsQTY(), std::to_string(PrefsCenter::CoinsCount()));
    setText(sc.TxtLvlAchieve(), "关卡 " + std::to_string(gameCtrl ? gameCtrl->LevelScore() : 1));
    ShowSoundIcon(PrefsCenter::IsSoundOn());

    if (useBonuses) {
        // This run's game over is counted on the controller's next tick.
        const int g = PrefsCenter::GameOversCount();
        bool giftOffered = false;
        // The stored count is the game-over count at the last gift. With 10 stored and
        // GiftShowEvery at 5, the gift is due once g reaches 15.
        if (CounterDistance(g, PrefsCenter::GiftCount()) >= settings->GiftShowEvery()) {
            if (engine::SceneObject* gift = sc.BtnGift()) {
                gift->setActive(true);
                BtnsAnimation(*gift, initBtnGiftScale, 1.2f, seqBonusAngles, seqBonusScale);
            }
            // Written even when the scene has no gift button: the offer counts as made, and the
            // video check below is skipped.
            PrefsCenter::SetGiftCount(g);
            giftOffered = true;
        }
        const AdsData* ads = menuHandler->AdsDataObj();
        // The gift takes precedence, so one screen makes at most one of the two offers. Readiness
        // is asked last; while no ad is ready the count is not moved, and the offer stays due for
        // the next game over.
        if (!giftOffered && ads != nullptr &&
            CounterDistance(g, PrefsCenter::RewVideoCount()) >= ads->coinsRewFrequency &&
            AdsCtrl::GetInstance().IsVidoraAdsReady()) {
            // The offer is counted; its button stays hidden.
            PrefsCenter::SetRewVideoCount(g);
        }
    }
    // The sign and the wobble tell that a locked theme can be bought now.
    for (const std::weak_ptr<UITheme>& entry : menuHandler->MenuThemes()) {
        // The list holds weak pointers, so a card may be gone by now.
        const std::shared_ptr<UITheme> card = entry.lock();
        if (!card || card->IsThemeUnlock() || !card->CanAfford())
            continue;
        SetShown(sc.SignNewTheme(), true);
        if (engine::SceneObject* themes = sc.BtnThemes())
            BtnsAnimation(*themes, initBtnThemeScale, 1.05f, seqThemeAngles, seqThemeScale);
        // One match is enough. A second would start another pair of tweens on the same button and
        // overwrite the handles Stop needs to kill the first pair.
        break;
    }
    Subscribe(true);
}

// Swings the object from -24 to 24 and back in 2.2 seconds while its size grows and shrinks over
// the same time, so the two loops stay in step. The handles go out through seqAngles and seqScale
// for Stop to kill.
void MenuStateGameOver::BtnsAnimation(engine::SceneObject& trans, engine::Vec3 initScale,
                                      float scaler, engine::TweenHandle& seqAngles,
                                      engine::TweenHandle& seqScale) {
    // Each round ends on this angle, so starting from it lets the loop repeat without a jump.
    ExtensionMethods::SetAngleZ(trans.transform(), -24.0f);
    seqAngles = tweens->sequence()
                    .append(engine::Tween::rotateTo(trans, engine::Quat::fromZ(24.0f), 1.1f))
                    .append(engine::Tween::rotateTo(trans, engine::Quat::fromZ(-24.0f), 1.1f))
                    .setLoops(-1)
                    .play();
    // Depth is left alone: a scale of 1, 1, 1 with scaler 1.2 peaks at 1.2, 1.2, 1.
    const engine::Vec3 top{initScale.x * scaler, initScale.y * scaler, initScale.z};
    seqScale = tweens->sequence()
                   .append(engine::Tween::scaleTo(trans, top, 1.1f))
                   .append(engine::Tween::scaleTo(trans, initScale, 1.1f))
                   .setLoops(-1)
                   .play();
}

// Adding and removing share one list, so a relay linked here is also undone by Stop. The flag
// turns a repeated call with the same value into a no-op, which keeps handlers from being added
// twice.
void MenuStateGameOver::Subscribe(bool on) {
    if (on == subscribed)
        return;
    subscribed = on;
    auto me = self<MenuStateGameOver>();
    auto link = [&me, on](engine::Multicast<>& callback, void (MenuStateGameOver::*method)()) {
        if (on)
            callback.add(me, method);
        else
            callback.remove(me, method);
    };
    link(MenuEventGameOver::OnBtnSound, &MenuStateGameOver::BtnSound);
    link(MenuEventGameOver::OnBtnRestart, &MenuStateGameOver::ClickBtnRestart);
    link(MenuEventGameOver::OnBtnThemesShow, &MenuStateGameOver::ClickBtnThemesShow);
    link(MenuEventGameOver::OnBtnGift, &MenuStateGameOver::ClickBtnGift);
    link(MenuEventGameOver::OnBtnLike, &MenuStateGameOver::ClickBtnLike);
    link(MenuEventGameOver::OnBtnResetAchievs, &MenuStateGameOver::ClickResetAchievs);
    link(MenuEventGameOver::OnBtnRewVideo4Coins, &MenuStateGameOver::RewardedVideoWatch);
    link(MenuEventGameOver::OnBtnShare, &MenuStateGameOver::ClickBtnShare);
    link(MenuEventGameOver::OnBtnLeadeBoards, &MenuStateGameOver::ClickBtnLeaderBords);
    link(MenuEventGameOver::OnBtnAchievsShow, &MenuStateGameOver::ClickBtnAchievsShow);
    link(MenuEventGameOver::OnBtnBtnExit, &MenuStateGameOver::ClickExit);
    link(AdsCtrl::OnRewVideoFinished, &MenuStateGameOver::RewVideoFinished);
    // Handled apart from link, which takes callbacks without arguments, while this one passes the
    // balance.
    if (on)
        PrefsCenter::OnCoinsChanged.add(me, &MenuStateGameOver::CoinsChanged);
    else
        PrefsCenter::OnCoinsChanged.remove(me, &MenuStateGameOver::CoinsChanged);
}

void MenuStateGameOver::CoinsChanged(int balance) {
    setText(scSettings->TxtCoinsQTY(), std::to_string(balance));
}

void MenuStateGameOver::Update() {
    // Times the exit window. While unarmed, the else branch holds curTime at 0, so a first press
    // gets the full kExitTime; once that has passed, the press is forgotten.
    if (isExit && curTime < kExitTime) {
        curTime += engine::Time::delta();
    } else {
        isExit = false;
        curTime = 0.0f;
    }
}

// The tweens must be killed before the scales are restored, or a running one could overwrite them.
void MenuStateGameOver::Stop() {
    // This screen's own animations; tweens of others (a glide, a label) are theirs to end.
    seqBonusAngles.kill();
    seqBonusScale.kill();
    seqThemeAngles.kill();
    seqThemeScale.kill();
    Subscribe(false);
    const SceneObjSettings& sc = *scSettings;
    setScale(sc.BtnGift(), initBtnGiftScale);
    setScale(sc.BtnRewVideo(), initBtnRewVideoScale);
    setScale(sc.BtnThemes(), initBtnThemeScale);
    SetShown(menuHandler->BackGroundFaded(), false);
    SetShown(sc.PanelGameOver(), false);
}

void MenuStateGameOver::Click() const {
    auPlayer->Play(menuHandler->AudioSource(), menuHandler->Click());
}

void MenuStateGameOver::ShowSoundIcon(bool soundOn) const {
    if (engine::UiImage* icon = scSettings->IconSound())
        icon->setSpriteName(soundOn ? settings->SoundOn() : settings->SoundOff());
}

// The new setting is stored before Click, so the audio player is called with it already in place.
void MenuStateGameOver::BtnSound() {
    const bool wasOn = PrefsCenter::IsSoundOn();
    ShowSoundIcon(!wasOn);
    PrefsCenter::SetIsSoundOn(!wasOn);
    Click();
}

void MenuStateGameOver::ClickBtnRestart() {
    Click();
    GameEvent::OnRestartGame.invoke();
}

void MenuStateGameOver::ClickBtnThemesShow() {
    Click();
    // This runs Stop on the present state and makes the handler drop it, so keep it the last
    // statement.
    menuHandler->ChangeState(MenuStates::ThemeShow);
}

void MenuStateGameOver::ClickBtnGift() {
    Click();
    menuHandler->ChangeState(MenuStates::Gift);
}

void MenuStateGameOver::ClickBtnLike() {
    Click();
    UrlOpener::Open(settings->LinkToLike());
}

// Only starts the video. The reward follows when AdsCtrl::OnRewVideoFinished calls
// RewVideoFinished.
void MenuStateGameOver::RewardedVideoWatch() {
    Click();
    AdsCtrl::GetInstance().RewardedVideo();
}

void MenuStateGameOver::RewVideoFinished() {
    const AdsData* ads = menuHandler->AdsDataObj();
    // Without the loaded configuration there is no coin range, so no reward state is opened and
    // this screen stays.
    if (!ads)
        return;
    // The random amount travels as an extra argument, matched by its type int to the new state's
    // parameter.
    menuHandler->ChangeState(MenuStates::EarnCoins,
                             engine::ExtraArgs(Tools::RandomInt(ads->minCoins, ads->maxCoins)));
}

void MenuStateGameOver::ClickBtnLeaderBords() {
    DebugDevBuild::Log(ExtensionMethods::StrColored("ClickBtnLeaderBords", DebugColors::blue) +
                       leaderboard->LeaderboardID());
    if (!leaderboard->DoAuthenticate())
        return;
    // The best score is reported before the board is opened. Achievements follow only if the
    // settings use them.
    LeaderBoardCtrl::ReportScore(PrefsCenter::LvlBestScore(), leaderboard->LeaderboardID());
    LeaderBoardCtrl::ShowLeaderboard(leaderboard->LeaderboardID(), leaderboard->DoOpenDirectly());
    if (leaderboard->UseAchievs())
        LeaderBoardCtrl::ReportAchievements(leaderboard->Achievements());
}

void MenuStateGameOver::ClickBtnAchievsShow() {
    DebugDevBuild::Log(ExtensionMethods::StrColored("ClickBtnAchievsShow", DebugColors::blue));
    if (!leaderboard->DoAuthenticate())
        return;
    LeaderBoardCtrl::ReportAchievements(leaderboard->Achievements());
    LeaderBoardCtrl::ShowAchievments();
}

void MenuStateGameOver::ClickBtnShare() {
    asyncProc->Run(IEShare(self<MenuStateGameOver>()));
}

void MenuStateGameOver::ShowPanel(bool isShow) const {
    SetShown(menuHandler->BackGroundFaded(), isShow);
    SetShown(scSettings->PanelGameOver(), isShow);
}

// The shared pointer is taken by value, so the coroutine holds its own copy and the state stays
// alive across the waits even if it is replaced meanwhile.
engine::Routine MenuStateGameOver::IEShare(std::shared_ptr<MenuStateGameOver> self) {
    self->ShowPanel(false);
    // Gives the hidden panel a moment to leave the screen before the capture.
    co_await engine::WaitSeconds{0.01f};
    self->auPlayer->Play(self->menuHandler->AudioSource(), self->settings->ClipCameraShot());
    ShareCtrl::MakeScreenShot(*self->asyncProc);
    // MakeScreenShot is not awaited, so this pause is what separates the capture from the sharing
    // that uses it.
    co_await engine::WaitSeconds{0.5f};
    const int level = self->gameCtrl ? self->gameCtrl->LevelScore() : 1;
    ShareCtrl::ShareScreenshotWithText(self->share->GetMessage(level), self->share->GameUrl());
    co_await engine::WaitSeconds{0.1f};
    // Another state may have taken over during the 0.61 seconds of waits, and showing the panel
    // would then cover it. Comparing objects, not kinds, also rules out a newer game-over state.
    if (self->menuHandler->CurrentState().get() == self.get())
        self->ShowPanel(true);
}

void MenuStateGameOver::ClickExit() {
    Click();
    // The second press within the window quits; the first only arms it.
    if (isExit) {
        engine::Log::info("60");
        appExit->Quit();
    } else {
        engine::Log::info("50");
        isExit = true;
    }
}

}  // namespace Vantry
