/*
 * Runs one card of the theme shop: what it shows, when its picture loads and what a press does.
 * Construct comes first, handing over the shared records and signals and linking the buttons, then
 * the setters, then Init, which chooses the look. A press goes through ClickTheme, and both
 * selecting and buying end in SelectCurrTheme, which restyles the cards, writes the store and
 * fires the selection signal. Whether a theme is owned or current is asked of PrefsCenter each
 * time, while the shared settings record remembers which card looks active.
 */
#include "game/themes/ui_theme.h"

#include <utility>

#include "engine/core/field_visitor.h"
#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "game/flow/audio_player.h"
#include "game/menus/menu_handler.h"
#include "game/services/prefs_center.h"
#include "game/themes/theme_signals.h"

namespace Vantry {

const char* UITheme::CardStateName(CardState state) {
    switch (state) {
        case CardState::Locked:
            return "locked";
        case CardState::Affordable:
            return "affordable";
        case CardState::Unlocked:
            return "unlocked";
        case CardState::Selected:
            return "selected";
    }
    return "locked";
}

void UITheme::visitFields(engine::FieldVisitor& v) {
    v.field("txThemeName", txThemeName);
    v.field("imgTheme", imgTheme);
    v.field("rectTrans", rectTrans);
    v.field("btnSelect", btnSelect);
    v.field("imgBtnSelect", imgBtnSelect);
    v.field("txtSelect", txtSelect);
    v.field("btnCoinsNeed", btnCoinsNeed);
    v.field("txtCoinsNeed", txtCoinsNeed);
    v.field("Finger", Finger);
}

void UITheme::Construct(std::shared_ptr<MenuStateTheme::Settings> settingsRecord,
                        std::shared_ptr<AudioPlayer> audio, std::weak_ptr<MenuHandler> handler,
                        SignalThemeBuy* buySignal, SignalThemeSelect* selectSignal) {
    themeSettings = std::move(settingsRecord);
    auPlayer = std::move(audio);
    menuHandler = std::move(handler);
    signalThemeBuy = buySignal;
    signalThemeSelect = selectSignal;
    // A second call refreshes the records above but must not add ClickTheme to the buttons again,
    // or one press would run it twice. With no object yet nothing is linked, and a later call can
    // still do it.
    if (buttonsLinked || !object())
        return;
    // Both buttons run the card's one action.
    const std::shared_ptr<UITheme> self = object()->getShared<UITheme>();
    for (engine::SceneObject* button : {btnSelect.get(), btnCoinsNeed.get()})
        if (button)
            if (engine::UiButton* b = button->getComponent<engine::UiButton>())
                b->onClick.add(self, &UITheme::ClickTheme);
    buttonsLinked = true;
}

bool UITheme::IsThemeUnlock() const {
    return price == 0 || PrefsCenter::GetIsThemeUnlock(themeName);
}

bool UITheme::IsThemeSelected() const {
    // Only this card's name is lowered here, so the match relies on CurrentTheme giving a
    // lower-case name.
    return PrefsCenter::CurrentTheme() == PrefsCenter::ToLower(themeName);
}

bool UITheme::CanAfford() const {
    // With a price of 100, a balance of 100 gives false and 101 gives true.
    return price < PrefsCenter::CoinsCount();
}

float UITheme::Width() const {
    engine::UiImage* img = imgTheme.get();
    engine::UiRect* rect = img && img->object() ? img->object()->getComponent<engine::UiRect>()
                                                : nullptr;
    return rect ? rect->sizeDelta().x : 0.0f;
}

UITheme::CardState UITheme::State() const {
    // Tested before ownership, since a selected theme that is also owned would otherwise be
    // reported as Unlocked.
    if (IsThemeSelected() || appliedForRun)
        return CardState::Selected;
    if (IsThemeUnlock())
        return CardState::Unlocked;
    return CanAfford() ? CardState::Affordable : CardState::Locked;
}

void UITheme::Init() {
    if (object())
        object()->setName(kTag + themeName);
    if (engine::UiText* name = txThemeName.get()) {
        std::string upper = themeName;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        name->setText(upper);
    }
    if (engine::UiImage* pic = imgTheme.get())
        pic->setSprite(themePic);
    // A card enabled before its loader was set got no picture from onEnable, so a card already on
    // screen loads it here; a hidden one waits.
    if (object() && object()->activeInHierarchy())
        ShowPicture();
    if (engine::UiText* cost = txtCoinsNeed.get())
        cost->setText(std::to_string(price));
    // The current theme's card fires the selection signal even during set-up, and returns before
    // joining the list below.
    if (IsThemeSelected()) {
        SelectCurrTheme();
        return;
    }
    if (appliedForRun) {
        // Shown as active, but the store keeps its own choice.
        ShowSelected();
        // Recorded so that selecting another card later finds this one and turns it back through
        // UnlockTheme.
        if (themeSettings)
            themeSettings->SetSelectedUITheme(object() ? object()->getShared<UITheme>() : nullptr);
    } else if (IsThemeUnlock()) {
        // Only what the store holds is written back: a free theme it never held stays unwritten.
        if (PrefsCenter::GetIsThemeUnlock(themeName))
            PrefsCenter::SetIsThemeUnlock(themeName, true);
        UnlockTheme();
    } else {
        ShowLocked();
    }
    if (auto handler = menuHandler.lock())
        handler->MenuThemes().push_back(object()->getShared<UITheme>());
}

void UITheme::ShowLocked() {
    SetShown(btnCoinsNeed.get(), true);
    SetShown(btnSelect.get(), false);
}

void UITheme::SetThemePic(engine::Sprite sprite) {
    themePic = std::move(sprite);
    // A picture set directly wins: a loader left in place would replace it at the next showing.
    loadThemePic = nullptr;
}

void UITheme::SetThemePicLoader(std::function<engine::Sprite()> load) {
    loadThemePic = std::move(load);
}

void UITheme::onEnable() {
    ShowPicture();
}

void UITheme::ShowPicture() {
    if (!loadThemePic)
        return;
    // Taken out first: a picture that fails to load says so once, not at every showing.
    std::function<engine::Sprite()> load = std::move(loadThemePic);
    loadThemePic = nullptr;
    themePic = load();
    if (engine::UiImage* pic = imgTheme.get())
        pic->setSprite(themePic);
}

void UITheme::UnlockTheme() {
    appliedForRun = false;
    SetShown(btnCoinsNeed.get(), false);
    SetShown(btnSelect.get(), true);
    if (!themeSettings)
        return;
    if (engine::UiImage* img = imgBtnSelect.get())
        img->setColor(themeSettings->ColSelectBtn().toColor());
    if (engine::UiText* text = txtSelect.get())
        text->setText(themeSettings->TextSelect());
}

void UITheme::ShowSelected() {
    SetShown(btnCoinsNeed.get(), false);
    SetShown(btnSelect.get(), true);
    if (!themeSettings)
        return;
    if (engine::UiImage* img = imgBtnSelect.get())
        img->setColor(themeSettings->ColActiveBtn().toColor());
    if (engine::UiText* text = txtSelect.get())
        text->setText(themeSettings->TextActive());
}

void UITheme::SelectCurrTheme() {
    ShowSelected();
    const std::shared_ptr<UITheme> self = object() ? object()->getShared<UITheme>() : nullptr;
    if (themeSettings) {
        // Without the check against self, a card selected again would fall back to its select look
        // right after ShowSelected.
        if (auto previous = themeSettings->SelectedUITheme(); previous && previous != self)
            previous->UnlockTheme();
        themeSettings->SetSelectedUITheme(self);
    }
    PrefsCenter::SelectTheme(themeName);
    // Fired last, so the cards and the store have been dealt with before subscribers run.
    if (signalThemeSelect)
        signalThemeSelect->Fire(themeName);
}

void UITheme::Play(const AudioClipHolder& clip) const {
    auto handler = menuHandler.lock();
    if (auPlayer && handler)
        auPlayer->Play(handler->AudioSource(), clip);
}

void UITheme::ClickTheme() {
    if (IsThemeUnlock()) {
        if (IsThemeSelected())
            return;
        SelectCurrTheme();
        if (themeSettings)
            Play(themeSettings->SelectTheme());
        return;
    }
    if (!CanAfford()) {
        if (themeSettings)
            Play(themeSettings->NotAvailable());
        return;
    }
    // The lowered balance, the unlock and the selection are kept together or not at all.
    if (!PrefsCenter::BuyTheme(themeName, price)) {
        engine::Log::error("Theme shop: the purchase of " + themeName +
                           " could not be saved; nothing was bought");
        return;
    }
    // Swaps the price button for the active look and tells subscribers of the new theme before the
    // purchase signal goes out.
    SelectCurrTheme();
    if (themeSettings)
        Play(themeSettings->ClipOpenTheme());
    if (signalThemeBuy)
        signalThemeBuy->Fire();
}

}  // namespace Vantry
