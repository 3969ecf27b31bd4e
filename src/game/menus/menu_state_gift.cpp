/*
 * Runs two linked menu screens: a box to tap, and the panel that pays out the coins found in it. A
 * tap starts the box's tweens and, beside them, a routine that runs apart from the state; at its
 * end that routine draws the amount and passes it along with the change to EarnCoins. The balance
 * grows only when the player collects there. Both screens listen to OnGetCoins, so each must
 * unsubscribe in Stop, or one press would reach both.
 */
#include "game/menus/menu_state_gift.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/di/extra_args.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/services/prefs_center.h"
#include "game/util/extension_methods.h"
#include "game/util/tools.h"

namespace Vantry {

namespace {

// A missing object counts as unit scale, so Start can record scales without checking for null.
engine::Vec3 scaleOf(const engine::SceneObject* o) {
    return o ? o->transform().localScale() : engine::Vec3{1.0f, 1.0f, 1.0f};
}

}  // namespace

MenuStateGift::MenuStateGift(std::shared_ptr<Settings> settingsRecord,
                             std::shared_ptr<SceneObjSettings> sceneRecord,
                             std::shared_ptr<AudioPlayer> audio, MenuHandler* handler,
                             engine::TweenRunner& tweenRunner)
    : MenuState(handler),
      settings(std::move(settingsRecord)),
      scSettings(std::move(sceneRecord)),
      auPlayer(std::move(audio)),
      tweens(&tweenRunner) {}

void MenuStateGift::Start() {
    // Both scales are recorded before any tween can touch them; Stop writes them back.
    giftOrgScale = scaleOf(scSettings->Gift());
    circleOrgScale = scaleOf(scSettings->CircleGift());
    SetShown(scSettings->CircleGift(), false);
    SetShown(scSettings->PanelGift(), true);
    SetShown(menuHandler->BackGroundFaded(), true);
    SetShown(scSettings->Gift(), true);
    Subscribe(true);
}

void MenuStateGift::Subscribe(bool on) {
    // Repeating the current value does nothing, so handlers are not added twice.
    if (on == subscribed)
        return;
    subscribed = on;
    auto me = self<MenuStateGift>();
    if (on) {
        MenuEvent::OnGiftOpen.add(me, &MenuStateGift::OpenGift);
        MenuEvent::OnGetCoins.add(me, &MenuStateGift::GetCoins);
    } else {
        MenuEvent::OnGiftOpen.remove(me, &MenuStateGift::OpenGift);
        MenuEvent::OnGetCoins.remove(me, &MenuStateGift::GetCoins);
    }
}

void MenuStateGift::OpenGift() {
    engine::SceneObject* box = scSettings->Gift();
    // Further taps are ignored until Stop clears the flag. Without a box neither the tweens nor
    // the coin chain starts.
    if (isClickOnGift || !box)
        return;
    // All four steps are multiples of this one starting scale, not of each other. From 1 the width
    // goes to 0.625, 1.6, about 0.67 and 2.2, over 4 * 0.3 = 1.2 s.
    const engine::Vec3 s = box->transform().localScale();
    using engine::Tween;
    giftSequence = tweens->sequence()
                       .append(Tween::scaleTo(*box, {s.x / 1.6f, s.y / 1.2f, s.z}, 0.3f))
                       .append(Tween::scaleTo(*box, {s.x * 1.6f, s.y * 1.5f, s.z}, 0.3f))
                       .append(Tween::scaleTo(*box, {s.x / 1.5f, s.y / 1.7f, s.z}, 0.3f))
                       .append(Tween::scaleTo(*box, {s.x * 2.2f, s.y * 2.4f, s.z}, 0.3f))
                       .play();
    // The 1.1 s wait lets the glow begin 0.1 s before the box reaches its last size.
    menuHandler->Async().Run(
        WaitAndCircleAppear(self<MenuStateGift>(), menuHandler, settings, auPlayer, 1.1f));
    isClickOnGift = true;
}

// Static and with its arguments taken by value, so it can go on after the state is gone. The
// shared pointers keep the settings and audio alive; the handler is a plain pointer and has to
// outlive the run.
engine::Routine MenuStateGift::WaitAndCircleAppear(std::weak_ptr<MenuStateGift> gift,
                                                   MenuHandler* handler,
                                                   std::shared_ptr<Settings> settings,
                                                   std::shared_ptr<AudioPlayer> auPlayer,
                                                   float waitTime) {
    co_await engine::WaitSeconds{waitTime};
    // Being alive is not enough: once the gift has been left, Stop has put the circle's scale back
    // and a new tween would spoil it.
    if (std::shared_ptr<MenuStateGift> shown = gift.lock();
        shown && handler->CurrentState() == shown) {
        if (engine::SceneObject* circle = shown->scSettings->CircleGift()) {
            circle->setActive(true);
            const engine::Vec3 c = circle->transform().localScale();
            shown->circleTween = shown->tweens->scaleTo(*circle, {c.x * 8.0f, c.y * 6.0f, c.z}, 0.4f);
        }
    }
    co_await engine::WaitSeconds{0.099999994f};
    // The sound plays even if the gift has been left by now.
    auPlayer->Play(handler->AudioSource(), settings->ClipCoinsGet());
    // The two waits add up to 0.5 s, which leaves the 0.4 s glow time to finish.
    co_await engine::WaitSeconds{0.5f - 0.099999994f};
    // A new run may have begun meanwhile: then the coins wait for no one.
    const MenuStates now = handler->State();
    if (!handler->HasState() || (now != MenuStates::Gift && now != MenuStates::GameOver))
        co_return;
    const int amount = Tools::RandomInt(settings->MinCoins(), settings->MaxCoins());
    handler->ChangeState(MenuStates::EarnCoins, engine::ExtraArgs(amount));
}

// Pays nothing by itself. A chain already running still accepts GameOver and opens EarnCoins from
// there.
void MenuStateGift::GetCoins() {
    engine::Log::info(ExtensionMethods::StrColored("GetCoins", DebugColors::blue));
    menuHandler->ChangeState(MenuStates::GameOver);
}

void MenuStateGift::Stop() {
    Subscribe(false);
    SetShown(scSettings->PanelGift(), false);
    // The gift's own tweens end first, or they would finish after the scales are put back and
    // the next opening would take the enlarged box for its original.
    giftSequence.kill();
    circleTween.kill();
    if (engine::SceneObject* box = scSettings->Gift())
        box->transform().setLocalScale(giftOrgScale);
    if (engine::SceneObject* circle = scSettings->CircleGift())
        circle->transform().setLocalScale(circleOrgScale);
    isClickOnGift = false;
}

MenuStateEarnCoins::MenuStateEarnCoins(std::shared_ptr<Settings> settingsRecord,
                                       std::shared_ptr<SceneObjSettings> sceneRecord,
                                       std::shared_ptr<AudioPlayer> audio, MenuHandler* handler,
                                       int coins)
    : MenuState(handler),
      settings(std::move(settingsRecord)),
      scSettings(std::move(sceneRecord)),
      auPlayer(std::move(audio)),
      coinsEarned(coins) {}

void MenuStateEarnCoins::Start() {
    SetShown(menuHandler->BackGroundFaded(), true);
    SetShown(scSettings->PanelCoinsEarned(), true);
    if (engine::UiText* text = scSettings->TxtEarnedCoins())
        text->setText(std::to_string(coinsEarned));
    Subscribe(true);
}

void MenuStateEarnCoins::Subscribe(bool on) {
    if (on == subscribed)
        return;
    subscribed = on;
    auto me = self<MenuStateEarnCoins>();
    if (on)
        MenuEvent::OnGetCoins.add(me, &MenuStateEarnCoins::GetCoins);
    else
        MenuEvent::OnGetCoins.remove(me, &MenuStateEarnCoins::GetCoins);
}

// The coins are credited before the change of state is asked for. Leaving the screen in another
// way adds nothing, since Stop does not touch the balance.
void MenuStateEarnCoins::GetCoins() {
    PrefsCenter::AddCoins(coinsEarned);
    menuHandler->ChangeState(MenuStates::GameOver);
    auPlayer->Play(menuHandler->AudioSource(), settings->ClipGetCoins());
}

void MenuStateEarnCoins::Stop() {
    Subscribe(false);
    SetShown(scSettings->PanelCoinsEarned(), false);
    SetShown(menuHandler->BackGroundFaded(), false);
}

}  // namespace Vantry
