/*
 * Declares the shop's menu state and the two records around it. One holds the sounds, colours and
 * labels of the cards together with the card now selected; the other points at the panel and
 * balance text in the scene. The state itself is built with the scene record only, and its event
 * handlers keep the balance text current between Start() and Stop().
 */
#pragma once

#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_text.h"
#include "game/flow/audio_clip_holder.h"
#include "game/menus/menu_state.h"

namespace Vantry {

// Names are enough here, because the header holds these types only through pointers. Code that
// uses their members needs the full headers.
class AudioPlayer;
class UITheme;
struct SignalThemeBuy;

// ThemeShow: the theme shop's panel over the dimmed game-over screen, with the balance; back
// returns to the game-over screen.
class MenuStateTheme final : public MenuState {
  public:
    // Shared by every shop card.
    class Settings {
      public:
        const AudioClipHolder& NotAvailable() const { return notAvailable; }
        const AudioClipHolder& ClipOpenTheme() const { return openTheme; }
        const AudioClipHolder& SelectTheme() const { return selectTheme; }
        engine::Color32 ColActiveBtn() const { return colActiveBtn; }
        engine::Color32 ColSelectBtn() const { return colSelectBtn; }
        const std::string& TextActive() const { return textActive; }
        const std::string& TextSelect() const { return textSelect; }

        // The card shown as selected; empty until a card takes it.
        std::shared_ptr<UITheme> SelectedUITheme() const { return selected.lock(); }
        // Stores no ownership; passing an empty pointer clears the selection.
        void SetSelectedUITheme(const std::shared_ptr<UITheme>& card) { selected = card; }

        // The selected card is not visited: it is state of the running shop, not authored data.
        template <class V>
        void visitFields(V& v) {
            v.field("notAvailable", notAvailable);
            v.field("openTheme", openTheme);
            v.field("selectTheme", selectTheme);
            v.field("colActiveBtn", colActiveBtn);
            v.field("colSelectBtn", colSelectBtn);
            v.field("textActive", textActive);
            v.field("textSelect", textSelect);
        }

      private:
        AudioClipHolder notAvailable;
        AudioClipHolder openTheme;
        AudioClipHolder selectTheme;
        // This and the defaults below stand until a visitor writes over them, as the class has no
        // setters for them.
        engine::Color32 colActiveBtn{255, 205, 0, 255};
        engine::Color32 colSelectBtn{255, 255, 255, 255};
        std::string textActive = "可选择";
        std::string textSelect = "选择";
        // Weak, so this record does not keep a removed card alive; SelectedUITheme() then returns
        // null.
        std::weak_ptr<UITheme> selected;
    };

    class SceneObjSettings {
      public:
        engine::SceneObject* PanelThemes() const { return panelThemes.get(); }
        // Can be null, which is why both balance writers test it first.
        engine::UiText* TxtCoinsQTY() const { return txtCoinsQTY.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("panelThemes", panelThemes);
            v.field("txtCoinsQTY", txtCoinsQTY);
        }

      private:
        engine::Ref<engine::SceneObject> panelThemes;
        engine::Ref<engine::UiText> txtCoinsQTY;
    };

    // The signal is kept as a plain pointer, so it must outlive this state: Stop() and Dispose()
    // still reach through it.
    MenuStateTheme(std::shared_ptr<SceneObjSettings> scSettings,
                   std::shared_ptr<AudioPlayer> auPlayer, SignalThemeBuy& signalThemeBuy,
                   MenuHandler* menuHandler);

    void Start() override;
    void Stop() override;
    void Dispose() override;

    void Back();
    // After a purchase: the panel's balance follows.
    void BuyTheme();

  private:
    void ShowBalance() const;
    // The balance shown follows every write of it while the shop is open.
    void CoinsChanged(int balance);

    std::shared_ptr<SceneObjSettings> scSettings;
    std::shared_ptr<AudioPlayer> auPlayer;
    SignalThemeBuy* signalThemeBuy;
    // True from the end of Start() until the subscriptions are removed.
    bool listening = false;
};

}  // namespace Vantry
