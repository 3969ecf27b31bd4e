#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/component.h"

namespace engine {
class SceneObject;
class UiText;
}  // namespace engine

namespace Vantry {

// The ad component of a menu panel. It talks to the host ad bridge itself:
// - a panel whose Interface is 1 or 2 has the bottom banner up while the panel is shown; every
//   panel with the component closes the bottom banner when it is hidden;
// - ShowAd and ShowVideoAd are what the panel's buttons call (RelayButton "AdScript.ShowAd",
//   "AdScript.ShowVideoAd", bound to the component on the button's nearest panel);
// - on the panel named "PanelInGame" it keeps the in-game coin counter (child "TxtCoinsQTY")
//   showing the stored balance, following PrefsCenter::OnCoinsChanged while the panel exists.
class AdScript final : public engine::ComponentOf<AdScript> {
  public:
    static constexpr const char* kTypeName = "AdScript";
    static constexpr const char* kInGamePanel = "PanelInGame";
    // Coins a rewarded video watched to the end pays.
    static constexpr int kVideoReward = 4;

    AdScript() = default;
    // A copy has its own subscription to make.
    AdScript(const AdScript& other) : ComponentOf<AdScript>(other), kind(other.kind) {}

    const char* typeName() const override { return kTypeName; }
    void visitFields(engine::FieldVisitor& v) override;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // An interstitial.
    void ShowAd();
    // A rewarded video; one watched to the end (CALL_SUCCESS) pays kVideoReward coins and
    // writes the balance into this panel's "PanelCoins/TxtCoinsQTY" when there is one. A host
    // that answers twice pays once; a panel gone before the answer still pays.
    void ShowVideoAd();
    // Writes the stored balance into the in-game counter; adds no coins. Nothing without an
    // in-game panel.
    static void AddCoins();

    // The version rules of the in-game panel's children: "Button" is shown except in version
    // "1.0.0"; "ImgCoin" and "TxtCoinsQTY" are shown in version "1.0.2" and otherwise keep
    // what the scene gave them.
    static void ApplyVersion(engine::SceneObject& panel, std::string_view version);

    int Interface() const { return kind; }
    // Before the component is first enabled; the scene sets it as "Interface".
    void SetInterface(int value) { kind = value; }

  private:
    void CoinsChanged(int balance);
    static void WriteBalance(engine::UiText* text, int balance);

    // Which kind of panel this is; 1 and 2 show the bottom banner.
    int kind = 0;
    bool subscribed = false;
};

}  // namespace Vantry
