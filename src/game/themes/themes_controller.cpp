#include "game/themes/themes_controller.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/resources.h"
#include "game/util/tools.h"
#include "game/ball/ball.h"
#include "game/ball/punch_cursor.h"
#include "game/course/levels_manager.h"
#include "game/flow/constants.h"
#include "game/flow/game_event.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/services/prefs_center.h"
#include "game/themes/theme_assets.h"
#include "game/themes/theme_signals.h"

namespace Vantry {

namespace {

// Takes red, green and blue from the colour and the alpha from keptAlpha, which callers read from
// the object being painted.
engine::Color withoutAlpha(engine::Color colour, float keptAlpha) {
    return colour.withAlpha(keptAlpha);
}

void setColor(engine::UiGraphic* graphic, engine::Color colour) {
    if (graphic)
        graphic->setColor(colour);
}

}  // namespace

// The signal and the resources are kept by address, not owned, so both must outlive this
// controller; the other arguments are shared.
ThemesController::ThemesController(std::shared_ptr<Settings> settingsRecord,
                                   std::shared_ptr<SceneObjSettings> sceneRecord,
                                   std::shared_ptr<PunchCursor> cursor,
                                   SignalThemeSelect& selectSignal, std::shared_ptr<Ball> theBall,
                                   engine::Resources& res)
    : settings(std::move(settingsRecord)),
      sceneSettings(std::move(sceneRecord)),
      punchCursor(std::move(cursor)),
      signalThemeSelect(&selectSignal),
      ball(std::move(theBall)),
      resources(&res) {}

ThemesController::~ThemesController() = default;

void ThemesController::Initialize() {
    listThemes = LoadThemeList(*resources, Constants::_themesSettings);
    if (listThemes.empty()) {
        engine::Log::error("Themes: no usable theme file in " + Constants::_themesSettings +
                           "; the scene keeps its own look and the shop is empty");
    } else {
        // First run: the theme that comes first in shop order becomes the stored choice.
        if (PrefsCenter::CurrentTheme().empty())
            PrefsCenter::SetCurrentTheme(listThemes.front().name);
        // Read back after the write above, since the comparison below needs the stored lower-case
        // form.
        const std::string current = PrefsCenter::CurrentTheme();
        if (FindTheme(listThemes, current)) {
            for (int i = 0; i < kThemesTypeCount; ++i) {
                const auto type = static_cast<ThemesType>(i);
                if (PrefsCenter::ToLower(ThemesTypeName(type)) == current) {
                    // The settings record is brought into line with the stored theme, because Tick
                    // follows that record and would otherwise see another type there.
                    settings->SetCurrentTheme(type);
                    SetTheme(ThemesTypeName(type));
                    break;
                }
            }
            // A stored theme outside the six names is still one of the files: apply it too, so
            // a relaunch keeps whatever the shop selected.
            if (appliedName.empty())
                SetTheme(current);
        } else {
            ApplyStandIn(current);
        }
    }
    // Comes after the theme, because Apply is what gives the level manager its coin range. It runs
    // even when no theme was usable.
    if (levelManager)
        levelManager->CoinsSetUp();
    // Left until last, so no event can ask for a theme before the list is loaded.
    Subscribe(true);
}

// Repeating the same state does nothing, so handlers are not added twice. A real change calls
// shared_from_this, so the controller must then be owned by a shared_ptr; that rules out
// unsubscribing from the destructor.
void ThemesController::Subscribe(bool on) {
    if (on == subscribed)
        return;
    subscribed = on;
    const std::shared_ptr<ThemesController> self = shared_from_this();
    // The typed pointers pick between the two Reload overloads; the restart-level event passes a
    // bool, the other two pass nothing.
    void (ThemesController::*reload)() = &ThemesController::Reload;
    void (ThemesController::*reloadFlag)(bool) = &ThemesController::Reload;
    if (on) {
        GameEvent::OnRestartGame.add(self, reload);
        GameEvent::OnNewSpot.add(self, reload);
        GameEvent::OnRestartLevel.add(self, reloadFlag);
        MenuEvent::OnThemeChange.add(self, &ThemesController::SetTheme);
        signalThemeSelect->OnFire.add(self, &ThemesController::SetTheme);
    } else {
        GameEvent::OnRestartGame.remove(self, reload);
        GameEvent::OnNewSpot.remove(self, reload);
        GameEvent::OnRestartLevel.remove(self, reloadFlag);
        MenuEvent::OnThemeChange.remove(self, &ThemesController::SetTheme);
        signalThemeSelect->OnFire.remove(self, &ThemesController::SetTheme);
    }
}

void ThemesController::Tick() {
    const ThemesType wanted = settings->CurrentTheme();
    if (wanted == lastChecked)
        return;
    // Noted before the attempt, so a type without a theme file gives one error line rather than
    // one on every tick.
    lastChecked = wanted;
    SetTheme(ThemesTypeName(wanted));
}

void ThemesController::Dispose() {
    // Needs a live shared owner, so Dispose has to run before the last shared_ptr to this
    // controller goes.
    Subscribe(false);
    menuHandler.reset();
    levelManager.reset();
}

// Puts the last loaded physics material back on the ball's collider, which is looked up afresh
// each time. Until a theme's material has loaded there is nothing to put back, and the collider
// keeps its own.
void ThemesController::Reload() {
    if (!ballPhysMat || !ball)
        return;
    if (engine::Collider* collider = ball->ColliderBall())
        collider->setMaterial(ballPhysMat);
}

void ThemesController::Reload(bool) {
    Reload();
}

const Theme* ThemesController::AppliedTheme() const {
    return appliedName.empty() ? nullptr : FindTheme(listThemes, appliedName);
}

// Defined in this source file, so it can be instantiated only from here.
template <class T>
std::shared_ptr<T> ThemesController::LoadAsset(const Theme& theme, const char* field,
                                               std::string_view path) {
    return LoadThemeAsset<T>(*resources, theme.name, field, path);
}

// Picture and colour are independent: if the picture fails to load, the material keeps its old one
// but still takes the new colour.
void ThemesController::ApplyTexture(const Theme& theme, const char* field,
                                    engine::Material* material, const SavedTexture& saved) {
    if (!material)
        return;
    if (auto texture = LoadAsset<engine::Texture>(theme, field, saved.pathTexture)) {
        // The theme's pictures decode side by side on other threads while the frame runs on,
        // rather than one after another inside the next frame's drawing.
        texture->decodeAhead();
        // The move empties texture, so decodeAhead has to be called before this.
        material->setTexture(textureSlot, std::move(texture));
    }
    material->setColor(saved.color);
}

// The first theme in shop order that costs nothing; failing that the first of all, whatever its
// price. Null only for an empty list.
const Theme* ThemesController::FreeTheme() const {
    for (const Theme& theme : listThemes)
        if (theme.coinSetting.themeCost == 0)
            return &theme;
    return listThemes.empty() ? nullptr : &listThemes.front();
}

void ThemesController::ApplyStandIn(const std::string& stored) {
    const Theme* free = FreeTheme();
    if (!free)
        return;
    // The player's choice and unlocks stay as stored: when the file comes back (an update, a
    // repaired file) the bought theme is there again, still bought and selected.
    engine::Log::error("Themes: the stored theme \"" + stored + "\" has no usable theme file; " +
                       free->name + " is applied for this run and the stored choice is kept");
    Apply(*free);
    // Remembers which theme is being stood in for; the next successful SetTheme clears it.
    standInFor = stored;
}

// Starts decoding a theme's pictures without applying it: no material, setting or stored choice
// changes. An unknown name is ignored without a line.
void ThemesController::DecodeAhead(const std::string& themeName) {
    const Theme* theme = FindTheme(listThemes, PrefsCenter::ToLower(themeName));
    if (!theme || !resources)
        return;
    const ThemesTexturesEditor& tex = theme->textures;
    // The six scene pictures and the ball's; the trail picture is not among them.
    for (const SavedTexture* saved : {&tex.backG, &tex.themeObj, &tex.environ, &tex.flag,
                                      &tex.holeAbove, &tex.holeUnder, &theme->ballSettings.ballPic}) {
        const std::string name = Tools::ResourceNameOf(saved->pathTexture);
        // These checks come before the load, so an unusable path is passed over here and is left
        // for Apply to report if the theme is chosen.
        if (name.empty() || !engine::isPlainResourceName(name))
            continue;
        const std::string file = name + ".png";
        // An empty description means that a regular file is there, so any text at all skips the
        // picture.
        if (!resources->describeFile(file).empty() || !resources->source().admits(file))
            continue;
        if (auto texture = resources->load<engine::Texture>(name))
            texture->decodeAhead();
    }
}

void ThemesController::SetTheme(const std::string& themeName) {
    const std::string lower = PrefsCenter::ToLower(themeName);
    const Theme* found = FindTheme(listThemes, lower);
    if (!found) {
        engine::Log::error("Theme " + lower + " doesnt exist");
        return;
    }
    // Writes the preference only on a real change, so applying the stored theme again at start-up
    // does not rewrite it.
    if (PrefsCenter::CurrentTheme() != lower)
        PrefsCenter::SetCurrentTheme(lower);
    standInFor.clear();
    Apply(*found);
}

// Each target is optional except the two settings records, which are used without a null check.
// Whatever is absent is skipped and the rest is still applied, so a theme can take effect in part.
void ThemesController::Apply(const Theme& theme) {
    appliedName = theme.name;
    const Settings& s = *settings;

    if (engine::Material* m = s.GrassUpMat())
        m->setColor(theme.fieldsColors.colUp);
    if (engine::Material* m = s.GrassMiddleMat())
        m->setColor(theme.fieldsColors.colMiddle);
    if (engine::Material* m = s.ShadowMat())
        m->setColor(theme.fieldsColors.colShadow);
    if (engine::Material* m = s.GroundMat())
        m->setColor(theme.fieldsColors.colGround);

    const ThemesTexturesEditor& tex = theme.textures;
    ApplyTexture(theme, "textures.backG", s.BackGMat(), tex.backG);
    ApplyTexture(theme, "textures.themeObj", s.ThemeObjMat(), tex.themeObj);
    ApplyTexture(theme, "textures.environ", s.EnvironMat(), tex.environ);
    ApplyTexture(theme, "textures.flag", s.FlagMat(), tex.flag);
    ApplyTexture(theme, "textures.holeAbove", s.HoleAboveMat(), tex.holeAbove);
    ApplyTexture(theme, "textures.holeUnder", s.HoleUnderMat(), tex.holeUnder);

    const MenuEditorSettings& menu = theme.menuSettings;
    // The handler, the tap-to-start state and the level manager may be unset; they get their
    // values only if present when a theme is applied.
    if (menuHandler) {
        setColor(menuHandler->TxtGameState(), menu.colTxtGameState);
        setColor(menuHandler->TxtLevelNumb(), menu.colTxtLevelHUD);
        setColor(menuHandler->Indicator(), menu.colClockHUD);
    }
    setColor(sceneSettings->LabelLevel(), menu.colTxtLevelHUD);
    setColor(sceneSettings->ImgClock(), menu.colClockHUD);
    if (menuStateTap2Start)
        setColor(menuStateTap2Start->TxtTapToStart(), menu.colTapToStart);

    if (ball)
        ball->SetCoinsChipIn(theme.coinSetting.chipIn);
    // Only the range is passed on here; CoinsSetUp is called from Initialize, not on a later theme
    // change.
    if (levelManager) {
        levelManager->SetCoinMin(theme.coinSetting.min);
        levelManager->SetCoinMax(theme.coinSetting.max);
    }

    const BallEditorSettings& b = theme.ballSettings;
    if (engine::Material* m = s.BallMat()) {
        if (auto texture = LoadAsset<engine::Texture>(theme, "ballSettings.ballPic", b.ballPic.pathTexture)) {
            texture->decodeAhead();
            m->setTexture(textureSlot, std::move(texture));
        }
        // With a theme colour of (1, 0, 0, 0) and a material alpha of 0.5, the result is (1, 0, 0,
        // 0.5).
        m->setColor(withoutAlpha(b.ballPic.color, m->color().a));
    }
    if (ball) {
        if (engine::Rigidbody* body = ball->RigidBall())
            body->setGravityScale(b.Gravity);
        if (auto physMat = LoadAsset<engine::PhysicsMaterial>(theme, "ballSettings.pathBallPh2dMat",
                                                              b.pathBallPh2dMat)) {
            // Kept in the member so that Reload can set it again. If the load fails, the previous
            // material stays both here and on the collider.
            ballPhysMat = std::move(physMat);
            if (engine::Collider* collider = ball->ColliderBall())
                collider->setMaterial(ballPhysMat);
        }
    }

    if (punchCursor) {
        // Alpha is read from each dot in turn, so dots that fade along the line keep their steps.
        for (const auto& dot : punchCursor->CursorDots())
            if (engine::SpriteRenderer* ren = dot.get())
                ren->setColor(withoutAlpha(b.colDotsPunchCursor, ren->color().a));
    }

    // Only the picture changes; the theme has no trail colour, so the material keeps its own.
    if (engine::Material* m = s.TrailMat()) {
        if (auto texture = LoadAsset<engine::Texture>(theme, "ballSettings.trailPicPath", b.trailPicPath))
            m->setTexture(textureSlot, std::move(texture));
    }

    // Unlike the ball and the dots, the line takes the theme's alpha as well, so a colour missing
    // from the file makes that end transparent.
    if (engine::LineRenderer* line = sceneSettings->PullTrajectLineRen())
        line->setColors(b.colPullTrajectStartColor, b.colPullTrajectEndColor);
}

}  // namespace Vantry
