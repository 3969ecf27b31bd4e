#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/di/roles.h"
#include "engine/physics/physics_material.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/resources/resource_ref.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/menus/menu_state_tap_to_start.h"
#include "game/themes/theme.h"
#include "game/themes/theme_list.h"

namespace engine {
class Resources;
}

namespace Vantry {

class Ball;
class LevelsManager;
class MenuHandler;
class PunchCursor;
struct SignalThemeSelect;

// Owns the list of themes and applies one to the running game: colours and textures go into
// the materials the course, the ball and the trail share, so every piece changes look at once;
// the HUD texts, the clock, the cursor dots and the pull line are recoloured; the ball gets the
// theme's gravity and physics material, the level manager its coin range and the ball its
// chip-in bonus. With no usable theme file the scene keeps its authored look and nothing is
// applied.
class ThemesController final : public engine::Initializable,
                               public engine::Tickable,
                               public engine::Disposable,
                               public std::enable_shared_from_this<ThemesController> {
  public:
    class Settings {
      public:
        ThemesType CurrentTheme() const { return currentTheme; }
        void SetCurrentTheme(ThemesType type) { currentTheme = type; }
        engine::Material* GrassUpMat() const { return grassUpMat.get().get(); }
        engine::Material* GrassMiddleMat() const { return grassMiddleMat.get().get(); }
        engine::Material* ShadowMat() const { return shadowMat.get().get(); }
        engine::Material* GroundMat() const { return groundMat.get().get(); }
        engine::Material* BackGMat() const { return backGMat.get().get(); }
        engine::Material* ThemeObjMat() const { return themeObjMat.get().get(); }
        engine::Material* EnvironMat() const { return environMat.get().get(); }
        engine::Material* FlagMat() const { return flagMat.get().get(); }
        engine::Material* HoleAboveMat() const { return holeAboveMat.get().get(); }
        engine::Material* HoleUnderMat() const { return holeUnder.get().get(); }
        engine::Material* BallMat() const { return ballMat.get().get(); }
        engine::Material* TrailMat() const { return trailMat.get().get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("currentTheme", currentTheme);
            v.field("grassUpMat", grassUpMat);
            v.field("grassMiddleMat", grassMiddleMat);
            v.field("shadowMat", shadowMat);
            v.field("groundMat", groundMat);
            v.field("backGMat", backGMat);
            v.field("themeObjMat", themeObjMat);
            v.field("environMat", environMat);
            v.field("flagMat", flagMat);
            v.field("holeAboveMat", holeAboveMat);
            v.field("holeUnder", holeUnder);
            v.field("ballMat", ballMat);
            v.field("trailMat", trailMat);
        }

      private:
        ThemesType currentTheme = ThemesType::Normal;
        engine::ResourceRef<engine::Material> grassUpMat;
        engine::ResourceRef<engine::Material> grassMiddleMat;
        engine::ResourceRef<engine::Material> shadowMat;
        engine::ResourceRef<engine::Material> groundMat;
        engine::ResourceRef<engine::Material> backGMat;
        engine::ResourceRef<engine::Material> themeObjMat;
        engine::ResourceRef<engine::Material> environMat;
        engine::ResourceRef<engine::Material> flagMat;
        engine::ResourceRef<engine::Material> holeAboveMat;
        engine::ResourceRef<engine::Material> holeUnder;
        engine::ResourceRef<engine::Material> ballMat;
        engine::ResourceRef<engine::Material> trailMat;
    };

    class SceneObjSettings {
      public:
        engine::UiImage* ImgClock() const { return imgClock.get(); }
        engine::UiText* LabelLevel() const { return labelLevel.get(); }
        engine::LineRenderer* PullTrajectLineRen() const { return pullTrajectLineRen.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("imgClock", imgClock);
            v.field("labelLevel", labelLevel);
            v.field("pullTrajectLineRen", pullTrajectLineRen);
        }

      private:
        engine::Ref<engine::UiImage> imgClock;
        engine::Ref<engine::UiText> labelLevel;
        engine::Ref<engine::LineRenderer> pullTrajectLineRen;
    };

    ThemesController(std::shared_ptr<Settings> settings, std::shared_ptr<SceneObjSettings> scene,
                     std::shared_ptr<PunchCursor> punchCursor, SignalThemeSelect& signalThemeSelect,
                     std::shared_ptr<Ball> ball, engine::Resources& resources);
    ~ThemesController() override;
    ThemesController(const ThemesController&) = delete;
    ThemesController& operator=(const ThemesController&) = delete;

    // Filled by the container after construction.
    std::shared_ptr<MenuHandler> menuHandler;
    std::shared_ptr<MenuStateTapToStart::SceneSettings> menuStateTap2Start;
    std::shared_ptr<LevelsManager> levelManager;

    // Loads and orders the themes, restores the player's theme (the first in order on a first
    // start), applies it, sets the course coins up and subscribes. A stored theme that names no
    // usable file gets the free theme for the run, with one line, and stays stored.
    void Initialize() override;
    // Applies Settings.currentTheme when it changed since the last check.
    void Tick() override;
    void Dispose() override;

    // Puts the applied theme's physics material back on the ball.
    void Reload();
    void Reload(bool);

    const std::vector<Theme>& ListThemes() const { return listThemes; }
    void SetListThemes(std::vector<Theme> themes) { listThemes = std::move(themes); }
    // The theme applied last; nullptr before any.
    const Theme* AppliedTheme() const;
    // Its name as in its file; empty before any.
    const std::string& AppliedName() const { return appliedName; }
    const Settings& ThemeSettings() const { return *settings; }
    Settings& ThemeSettings() { return *settings; }

    // Applies the theme of that name (any case); an unknown name is one error line and
    // changes nothing.
    void SetTheme(const std::string& themeName);
    // Starts decoding the pictures applying the theme would show, on other threads, so that
    // the frame after a purchase or a selection in the shop does not decode them. Quiet: a
    // path that does not name a picture file is left for applying to report.
    void DecodeAhead(const std::string& themeName);

    // The stored current theme when it names no usable theme file and the free theme stands in
    // for it in this run (see Initialize); empty otherwise, and again once a theme is set.
    const std::string& StandInFor() const { return standInFor; }
    // The free theme: the first in shop order with price 0 (the first of all when none is).
    const Theme* FreeTheme() const;

  private:
    void Subscribe(bool on);
    // Restyles the game with the theme; stores nothing.
    void Apply(const Theme& theme);
    // The free theme applied in place of a stored one that names no usable file, with one line.
    void ApplyStandIn(const std::string& stored);
    // Loads what an asset path of the theme names; nullptr, with one error line (see
    // LoadThemeAsset).
    template <class T>
    std::shared_ptr<T> LoadAsset(const Theme& theme, const char* field, std::string_view path);
    void ApplyTexture(const Theme& theme, const char* field, engine::Material* material,
                      const SavedTexture& saved);

    std::shared_ptr<Settings> settings;
    std::shared_ptr<SceneObjSettings> sceneSettings;
    std::shared_ptr<PunchCursor> punchCursor;
    SignalThemeSelect* signalThemeSelect;
    std::shared_ptr<Ball> ball;
    engine::Resources* resources;
    std::vector<Theme> listThemes;
    std::string appliedName;
    std::string standInFor;
    std::shared_ptr<engine::PhysicsMaterial> ballPhysMat;
    ThemesType lastChecked = ThemesType::Normal;
    bool subscribed = false;
    const std::string textureSlot{engine::Material::kMainTexture};
};

}  // namespace Vantry
