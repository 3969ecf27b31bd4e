#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/multicast.h"
#include "engine/scene/component.h"

namespace engine {
class CommandHooks;
class UiButton;
}  // namespace engine

namespace Vantry {

class AdScript;

// The relays of the in-game and small panels' buttons: a button's click calls one of the
// methods, which invokes its callback; the menu state on screen subscribes in its Start and
// unsubscribes in its Stop, so a press reaches exactly that state. Each callback starts with
// one handler that does nothing. The component marks the scene object the buttons name.
class MenuEvent final : public engine::ComponentOf<MenuEvent> {
  public:
    static constexpr const char* kTypeName = "MenuEvent";
    const char* typeName() const override { return kTypeName; }

    static inline engine::Multicast<> OnBtnClose;
    static inline engine::Multicast<> OnGiftOpen;
    static inline engine::Multicast<> OnGetCoins;
    static inline engine::Multicast<> OnRateUsYes;
    static inline engine::Multicast<> OnRateUsNo;
    static inline engine::Multicast<> OnBackFromThemes;
    static inline engine::Multicast<> OnBtnRewVideoOK;
    static inline engine::Multicast<> OnBtnRewVideoClose;
    // Apply the named theme; no code of the game invokes it.
    static inline engine::Multicast<const std::string&> OnThemeChange;

    static void BtnClose() { OnBtnClose.invoke(); }
    static void GiftOpen() { OnGiftOpen.invoke(); }
    static void BtnGetCoins() { OnGetCoins.invoke(); }
    static void BtnRateUsYes() { OnRateUsYes.invoke(); }
    static void BtnRateUsNo() { OnRateUsNo.invoke(); }
    static void BtnThemeBack() { OnBackFromThemes.invoke(); }
    static void BtnRewVideoOK() { OnBtnRewVideoOK.invoke(); }
    static void BtnRewVideoClose() { OnBtnRewVideoClose.invoke(); }

    static void Reset();
};

// The relays of the game-over panel's buttons; every subscriber is the game-over screen.
class MenuEventGameOver final : public engine::ComponentOf<MenuEventGameOver> {
  public:
    static constexpr const char* kTypeName = "MenuEventGameOver";
    const char* typeName() const override { return kTypeName; }

    static inline engine::Multicast<> OnBtnSound;
    static inline engine::Multicast<> OnBtnRestart;
    static inline engine::Multicast<> OnBtnThemesShow;
    static inline engine::Multicast<> OnBtnRewVideo4Coins;
    static inline engine::Multicast<> OnBtnLike;
    static inline engine::Multicast<> OnBtnGift;
    static inline engine::Multicast<> OnBtnShare;
    static inline engine::Multicast<> OnBtnLeadeBoards;
    static inline engine::Multicast<> OnBtnResetAchievs;
    static inline engine::Multicast<> OnBtnBtnExit;
    static inline engine::Multicast<> OnBtnAchievsShow;

    static void BtnSoundOn() { OnBtnSound.invoke(); }
    static void BtnRestart() { OnBtnRestart.invoke(); }
    static void BtnThemeshow() { OnBtnThemesShow.invoke(); }
    static void BtnCoins4RewVideo() { OnBtnRewVideo4Coins.invoke(); }
    static void BtnLike() { OnBtnLike.invoke(); }
    static void BtnGift() { OnBtnGift.invoke(); }
    static void BtnShare() { OnBtnShare.invoke(); }
    static void BtnLeadeBoards() { OnBtnLeadeBoards.invoke(); }
    static void BtnResetAchievs() { OnBtnResetAchievs.invoke(); }
    static void BtnAchievsShow() { OnBtnAchievsShow.invoke(); }
    static void BtnExit() { OnBtnBtnExit.invoke(); }

    static void Reset();
};

// The relay of the social overlay's close button (the overlay of the best score and the
// achievements is not a menu state; it subscribes for its whole life).
class SocialViewEvent {
  public:
    SocialViewEvent() = delete;

    static inline engine::Multicast<> OnBtnClose;

    static void BtnClose() { OnBtnClose.invoke(); }

    static void Reset() { OnBtnClose.reset(); }
};

// Test triggers that drive the menu handler directly; nothing in the game fires them. The
// handler subscribes to each at its initialisation.
class MenuTestEvent {
  public:
    MenuTestEvent() = delete;

    static inline engine::Multicast<> InGameStart;
    static inline engine::Multicast<> InGameTimer;
    static inline engine::Multicast<> GameOver;
    static inline engine::Multicast<const std::string&> ShowText;
    static inline engine::Multicast<> RateUs;
    static inline engine::Multicast<> Gift;
    static inline engine::Multicast<int> EarnCoins;
    static inline engine::Multicast<> ThemeShow;
    static inline engine::Multicast<> RewardedVideo;
    static inline engine::Multicast<> Tutorial;

    static void Reset();
};

// A relay method: "MenuEvent.BtnClose", "MenuEventGameOver.BtnRestart".
using MenuRelay = void (*)();
// The relay of that name, or nullptr.
MenuRelay FindMenuRelay(std::string_view name);

// Registers every relay for input scripts ("relay MenuEvent.BtnClose") and every
// MenuTestEvent trigger ("trigger MenuTestEvent.ShowText 你好", "trigger MenuTestEvent.EarnCoins
// 25": a whole number; anything else is an error line and fires nothing).
void RegisterMenuHooks(engine::CommandHooks& hooks);

// Wires the UiButton on its object to a relay named in the scene: a click calls it. Besides
// the static relays above, "AdScript.ShowAd" and "AdScript.ShowVideoAd" call that operation of
// the AdScript on the button's object or its nearest ancestor with one. An unknown name, or an
// AdScript relay with no AdScript above, is one error line and the button stays unwired.
class RelayButton final : public engine::ComponentOf<RelayButton> {
  public:
    static constexpr const char* kTypeName = "RelayButton";
    const char* typeName() const override { return kTypeName; }
    void visitFields(engine::FieldVisitor& v) override;
    void awake() override;

    // The relay a click calls; "" when the name is unknown or the object has no button.
    std::string RelayName() const { return call || adCall ? relay : std::string(); }
    // Whether a click calls the relay of that name (no copy of the name is made).
    bool CallsRelay(std::string_view name) const { return (call || adCall) && relay == name; }

  private:
    void Clicked();
    bool BindAdScript();

    std::string relay;
    MenuRelay call = nullptr;
    std::weak_ptr<AdScript> adScript;
    void (AdScript::*adCall)() = nullptr;
};

}  // namespace Vantry
