#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/themes/menu_state_theme.h"

namespace Vantry {

class AudioPlayer;
class MenuHandler;
struct SignalThemeBuy;
struct SignalThemeSelect;

// One card of the theme shop: the theme's name and picture, and either its price button
// (locked) or its select button (unlocked; gold and captioned as active when selected). Both
// buttons run ClickTheme. Cards are copies of the scene's template card (see UIThemesSpawner).
class UITheme final : public engine::ComponentOf<UITheme> {
  public:
    static constexpr const char* kTypeName = "UITheme";
    // The tag every shop card carries; the carousel finds the cards by it.
    static inline const std::string kTag = "Theme";

    // How the card shows now, for the run report.
    enum class CardState { Locked, Affordable, Unlocked, Selected };
    static const char* CardStateName(CardState state);

    const char* typeName() const override { return kTypeName; }
    void visitFields(engine::FieldVisitor& v) override;

    void Construct(std::shared_ptr<MenuStateTheme::Settings> themeSettings,
                   std::shared_ptr<AudioPlayer> auPlayer, std::weak_ptr<MenuHandler> menuHandler,
                   SignalThemeBuy* signalThemeBuy, SignalThemeSelect* signalThemeSelect);

    // Names the card, fills it and shows its state; a card that is not the current theme's
    // joins the menu handler's list of cards.
    void Init();
    // Select an unlocked theme, or buy a locked one the balance is strictly above the price of.
    void ClickTheme();
    void UnlockTheme();

    const std::string& ThemeName() const { return themeName; }
    void SetThemeName(std::string name) { themeName = std::move(name); }
    int Price() const { return price; }
    void SetPrice(int value) { price = value; }
    const engine::Sprite& ThemePic() const { return themePic; }
    void SetThemePic(engine::Sprite sprite);
    // The picture is loaded when the card first shows (the shop opens), not when it is made:
    // `load` gives it then, once.
    void SetThemePicLoader(std::function<engine::Sprite()> load);
    // The theme applied in this run in place of a stored one with no usable file: the card
    // shows as active without the store being told.
    void SetAppliedForRun(bool on) { appliedForRun = on; }

    engine::UiRect* RectTrans() const { return rectTrans.get(); }
    engine::SceneObject* BtnSelect() const { return btnSelect.get(); }
    engine::SceneObject* BtnCoinsNeed() const { return btnCoinsNeed.get(); }
    engine::SceneObject* FingerObj() const { return Finger.get(); }
    engine::UiText* TxtSelect() const { return txtSelect.get(); }
    engine::UiImage* ImgBtnSelect() const { return imgBtnSelect.get(); }
    // Bought or given, or free: a theme of price 0 is everyone's.
    bool IsThemeUnlock() const;
    bool IsThemeSelected() const;
    // A balance equal to the price is not enough.
    bool CanAfford() const;
    // The width of the picture's rectangle.
    float Width() const;
    CardState State() const;

    void onEnable() override;

  private:
    void ShowPicture();
    void SelectCurrTheme();
    void ShowSelected();
    void ShowLocked();
    void Play(const AudioClipHolder& clip) const;

    engine::Ref<engine::UiText> txThemeName;
    engine::Ref<engine::UiImage> imgTheme;
    engine::Ref<engine::UiRect> rectTrans;
    engine::Ref<engine::SceneObject> btnSelect;
    engine::Ref<engine::UiImage> imgBtnSelect;
    engine::Ref<engine::UiText> txtSelect;
    engine::Ref<engine::SceneObject> btnCoinsNeed;
    engine::Ref<engine::UiText> txtCoinsNeed;
    engine::Ref<engine::SceneObject> Finger;

    std::shared_ptr<MenuStateTheme::Settings> themeSettings;
    std::shared_ptr<AudioPlayer> auPlayer;
    std::weak_ptr<MenuHandler> menuHandler;
    SignalThemeBuy* signalThemeBuy = nullptr;
    SignalThemeSelect* signalThemeSelect = nullptr;
    std::string themeName;
    int price = 0;
    engine::Sprite themePic;
    std::function<engine::Sprite()> loadThemePic;
    bool appliedForRun = false;
    bool buttonsLinked = false;
};

}  // namespace Vantry
