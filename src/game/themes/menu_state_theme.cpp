/*
 * Runs the theme shop as a menu state. Start() shows the panel with its backdrop, writes the
 * balance and subscribes to three events; Stop() undoes this. In between, purchases and coin
 * changes rewrite the balance text, and the back event leads to the game-over state.
 */
#include "game/themes/menu_state_theme.h"

#include <utility>

#include "game/flow/audio_player.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/services/prefs_center.h"
#include "game/themes/theme_signals.h"

namespace Vantry {

MenuStateTheme::MenuStateTheme(std::shared_ptr<SceneObjSettings> sceneRecord,
                               std::shared_ptr<AudioPlayer> audio, SignalThemeBuy& buySignal,
                               MenuHandler* handler)
    : MenuState(handler),
      scSettings(std::move(sceneRecord)),
      auPlayer(std::move(audio)),
      signalThemeBuy(&buySignal) {}

// Subscribes without looking at listening, so a Stop() or Dispose() belongs between two calls.
void MenuStateTheme::Start() {
    SetShown(menuHandler->BackGroundFaded(), true);
    SetShown(scSettings->PanelThemes(), true);
    ShowBalance();
    auto me = self<MenuStateTheme>();
    signalThemeBuy->OnFire.add(me, &MenuStateTheme::BuyTheme);
    MenuEvent::OnBackFromThemes.add(me, &MenuStateTheme::Back);
    PrefsCenter::OnCoinsChanged.add(me, &MenuStateTheme::CoinsChanged);
    listening = true;
}

void MenuStateTheme::ShowBalance() const {
    if (engine::UiText* text = scSettings->TxtCoinsQTY())
        text->setText(std::to_string(PrefsCenter::CoinsCount()));
}

// Shows the number the event carries, while ShowBalance() asks PrefsCenter for it.
void MenuStateTheme::CoinsChanged(int balance) {
    if (engine::UiText* text = scSettings->TxtCoinsQTY())
        text->setText(std::to_string(balance));
}

void MenuStateTheme::BuyTheme() {
    ShowBalance();
}

void MenuStateTheme::Back() {
    auPlayer->Play(menuHandler->AudioSource(), menuHandler->Click());
    menuHandler->ChangeState(MenuStates::GameOver);
}

void MenuStateTheme::Stop() {
    // The flag allows one removal per Start(), whichever of Stop() and Dispose() comes first. The
    // two objects below are hidden either way.
    if (listening) {
        auto me = self<MenuStateTheme>();
        MenuEvent::OnBackFromThemes.remove(me, &MenuStateTheme::Back);
        signalThemeBuy->OnFire.remove(me, &MenuStateTheme::BuyTheme);
        PrefsCenter::OnCoinsChanged.remove(me, &MenuStateTheme::CoinsChanged);
        listening = false;
    }
    SetShown(menuHandler->BackGroundFaded(), false);
    SetShown(scSettings->PanelThemes(), false);
}

// Drops the subscriptions only and leaves the scene objects as they are. After a Stop() there is
// nothing left to do.
void MenuStateTheme::Dispose() {
    if (listening) {
        signalThemeBuy->OnFire.remove(self<MenuStateTheme>(), &MenuStateTheme::BuyTheme);
        MenuEvent::OnBackFromThemes.remove(self<MenuStateTheme>(), &MenuStateTheme::Back);
        PrefsCenter::OnCoinsChanged.remove(self<MenuStateTheme>(), &MenuStateTheme::CoinsChanged);
        listening = false;
    }
}

}  // namespace Vantry
