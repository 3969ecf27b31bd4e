#pragma once

#include <memory>

#include "engine/di/roles.h"
#include "engine/math/vec2.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_rect.h"
#include "game/themes/ui_theme.h"

namespace Vantry {

class ThemesController;

// Builds the shop: one card per theme, in the themes controller's order, copied from the
// scene's template card and laid side by side in the strip's content.
class UIThemesSpawner final : public engine::Initializable {
  public:
    class Settings {
      public:
        engine::Vec2 StartPoint() const { return startPoint; }
        float WidthToStartPoint() const { return widthToStartPoint; }
        float Gap() const { return gap; }

        template <class V>
        void visitFields(V& v) {
            v.field("startPoint", startPoint);
            v.field("widthToStartPoint", widthToStartPoint);
            v.field("gap", gap);
        }

      private:
        engine::Vec2 startPoint;
        float widthToStartPoint = 0.0f;
        float gap = 0.0f;
    };

    class SceneObjSettings {
      public:
        UITheme* ThemeTemplate() const { return themeTemplate.get(); }
        engine::UiRect* ThemesContent() const { return themesContent.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("themeTemplate", themeTemplate);
            v.field("themesContent", themesContent);
        }

      private:
        engine::Ref<UITheme> themeTemplate;
        engine::Ref<engine::UiRect> themesContent;
    };

    // Makes a card: a copy of the template, constructed with the shop's services.
    class Factory {
      public:
        Factory(std::shared_ptr<SceneObjSettings> scene,
                std::shared_ptr<MenuStateTheme::Settings> themeSettings,
                std::shared_ptr<AudioPlayer> auPlayer, std::weak_ptr<MenuHandler> menuHandler,
                SignalThemeBuy& signalThemeBuy, SignalThemeSelect& signalThemeSelect);
        // nullptr, with an error line, without a template card.
        std::shared_ptr<UITheme> Create() const;

      private:
        std::shared_ptr<SceneObjSettings> scene;
        std::shared_ptr<MenuStateTheme::Settings> themeSettings;
        std::shared_ptr<AudioPlayer> auPlayer;
        std::weak_ptr<MenuHandler> menuHandler;
        SignalThemeBuy* signalThemeBuy;
        SignalThemeSelect* signalThemeSelect;
    };

    UIThemesSpawner(std::shared_ptr<Settings> settings, std::shared_ptr<SceneObjSettings> scene,
                    std::shared_ptr<Factory> factory,
                    std::shared_ptr<ThemesController> themesController);

    void Initialize() override;

  private:
    std::shared_ptr<Settings> settings;
    std::shared_ptr<SceneObjSettings> scene;
    std::shared_ptr<Factory> factory;
    std::shared_ptr<ThemesController> themesController;
};

}  // namespace Vantry
