/*
 * Fills the theme shop with one card per theme in the controller's list, side by side in that
 * order. Initialize sizes the strip, then for each theme takes a copy of the template card from
 * Factory::Create, gives it its name, price, picture loader and place, and calls Init last. A
 * picture is not loaded while its card is hidden: the card holds a loader that runs when it first
 * shows.
 */
#include "game/themes/ui_themes_spawner.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "game/themes/themes_controller.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "game/themes/theme_assets.h"

namespace Vantry {

// Only the addresses of the two signals are kept and passed on to the cards, so both signals must
// outlive the factory and the cards.
UIThemesSpawner::Factory::Factory(std::shared_ptr<SceneObjSettings> sceneRecord,
                                  std::shared_ptr<MenuStateTheme::Settings> themeRecord,
                                  std::shared_ptr<AudioPlayer> audio,
                                  std::weak_ptr<MenuHandler> handler, SignalThemeBuy& buySignal,
                                  SignalThemeSelect& selectSignal)
    : scene(std::move(sceneRecord)),
      themeSettings(std::move(themeRecord)),
      auPlayer(std::move(audio)),
      menuHandler(std::move(handler)),
      signalThemeBuy(&buySignal),
      signalThemeSelect(&selectSignal) {}

std::shared_ptr<UITheme> UIThemesSpawner::Factory::Create() const {
    UITheme* source = scene->ThemeTemplate();
    if (!source || !source->object()) {
        engine::Log::error("Theme shop: the scene has no template card; no card is made");
        return nullptr;
    }
    std::shared_ptr<engine::SceneObject> copy = source->object()->clone();
    std::shared_ptr<UITheme> card = copy->getShared<UITheme>();
    if (!card)
        return nullptr;
    // The copy is parented before it is constructed, so the buttons it links are its own.
    engine::SceneObject* parent = source->object()->parent();
    if (parent)
        copy->setParent(parent, false);
    card->Construct(themeSettings, auPlayer, menuHandler, signalThemeBuy, signalThemeSelect);
    return card;
}

UIThemesSpawner::UIThemesSpawner(std::shared_ptr<Settings> settingsRecord,
                                 std::shared_ptr<SceneObjSettings> sceneRecord,
                                 std::shared_ptr<Factory> cardFactory,
                                 std::shared_ptr<ThemesController> controller)
    : settings(std::move(settingsRecord)),
      scene(std::move(sceneRecord)),
      factory(std::move(cardFactory)),
      themesController(std::move(controller)) {}

void UIThemesSpawner::Initialize() {
    UITheme* source = scene->ThemeTemplate();
    engine::UiRect* content = scene->ThemesContent();
    if (!source || !content || !content->object()) {
        engine::Log::error("Theme shop: the scene lacks its template card or its strip; the shop "
                           "stays empty");
        return;
    }
    const std::vector<Theme>& themes = themesController->ListThemes();
    const float width = source->Width();
    const float gap = settings->Gap();
    const float step = width + gap;
    const engine::Vec2 size = content->sizeDelta();
    // With a gap of 20, cards 300 wide, 5 themes and a WidthToStartPoint of 100, the strip becomes
    // 20 + 320 * 5 - 100 = 1520 wide; its height stays as it was.
    content->setSizeDelta({gap + step * static_cast<float>(themes.size()) -
                               settings->WidthToStartPoint(),
                           size.y});
    // Read from the template once and set on each copy after it moves to the strip, so the cards
    // keep the template's local scale.
    const engine::Vec3 scale = source->object()->transform().localScale();
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const Theme& theme = themes[i];
        std::shared_ptr<UITheme> card = factory->Create();
        // A failed copy ends the whole loop; the cards made before it stay.
        if (!card)
            return;
        engine::SceneObject& obj = *card->object();
        card->SetThemeName(theme.name);
        obj.setTag(UITheme::kTag);
        obj.setActive(true);
        obj.setParent(content->object(), false);
        obj.transform().setLocalScale(scale);
        card->SetPrice(theme.coinSetting.themeCost);
        // The card stores this loader, so a strong pointer to the card in it would make the card
        // keep itself alive. The name and path are copied because the loader may run long after
        // this loop.
        card->SetThemePicLoader([name = theme.name, path = theme.menuSettings.pathThemeLogo,
                                 shown = std::weak_ptr<UITheme>(card),
                                 controller = std::weak_ptr<ThemesController>(themesController)] {
            // A theme this card can apply with one press gets its pictures decoded while the
            // player looks, so the press restyles the scene without a long frame.
            auto c = shown.lock();
            auto owner = controller.lock();
            if (c && owner && !c->IsThemeSelected() && (c->IsThemeUnlock() || c->CanAfford()))
                owner->DecodeAhead(name);
            engine::Resources* resources = engine::Resources::current();
            std::shared_ptr<engine::Texture> texture =
                resources ? LoadThemeAsset<engine::Texture>(*resources, name,
                                                            "menuSettings.pathThemeLogo", path)
                          : nullptr;
            return texture ? texture->sprite() : engine::Sprite{};
        });
        // The themes are compared by address, so theme has to stay a reference into the
        // controller's own list; a copy would never match.
        card->SetAppliedForRun(!themesController->StandInFor().empty() &&
                               themesController->AppliedTheme() == &theme);
        // With a start x of 50 and a step of 320, the card at index 2 lands at 50 + 2 * 320 = 690.
        if (engine::UiRect* rect = card->RectTrans())
            rect->setAnchoredPosition(
                {settings->StartPoint().x + static_cast<float>(i) * step, settings->StartPoint().y});
        card->Init();
    }
}

}  // namespace Vantry
