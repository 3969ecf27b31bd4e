/*
 * Writes the game's current state into the run report as nested named objects. GameReportSections
 * resolves the services once and returns a writer; when that runs, it locks the weak pointers and
 * passes the live services to the section functions, which only read them. A section whose service
 * is gone is left out, while "services" and "nav" are written regardless, with nulls where their
 * source is missing. The begin and end calls of the section functions must stay paired, since
 * later fields land in whatever object is still open.
 */
#include "game/flow/game_report.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/report_writer.h"
#include "engine/di/container.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "game/ball/ball.h"
#include "game/ball/ball_state_dead.h"
#include "game/ball/ball_state_none.h"
#include "game/ball/ball_state_punched.h"
#include "game/ball/ball_state_start.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/level.h"
#include "game/course/levels_manager.h"
#include "game/flow/camera_ctrl.h"
#include "game/flow/game_controller.h"
#include "game/menus/menu_handler.h"
#include "game/menus/menu_state_game_over.h"
#include "game/menus/menu_state_gift.h"
#include "game/menus/menu_state_rate_us.h"
#include "game/menus/menu_state_revive_for_video.h"
#include "game/menus/menu_state_tap_to_start.h"
#include "game/menus/menu_state_tutorial.h"
#include "game/menus/menu_view.h"
#include "game/menus/social_view.h"
#include "game/menus/toast_overlay.h"
#include "game/services/service_log.h"
#include "game/services/prefs_center.h"
#include "game/services/tv_helper.h"
#include "game/themes/themes_controller.h"
#include "game/themes/ui_theme.h"
#include "game/themes/ui_themes_spawner.h"

namespace Vantry {

namespace {

// Finds the state by its runtime type. The checks run in order, so if one of these classes ever
// derives from another, the derived one must be tested first or it would be reported under its
// base's name. A new state class reads "unknown" until it gets a check here.
const char* ballStateName(const BallState* state) {
    if (!state)
        return "none yet";
    if (dynamic_cast<const BallStateStart*>(state))
        return "Start";
    if (dynamic_cast<const BallStatePunched*>(state))
        return "Punched";
    if (dynamic_cast<const BallStateDead*>(state))
        return "Dead";
    if (dynamic_cast<const BallStateNone*>(state))
        return "None";
    return "unknown";
}

const char* punchStateName(PunchStates state) {
    // There is no default case, which lets a compiler warn about an enumerator missing here; the
    // return after the switch covers values outside the enum.
    switch (state) {
        case PunchStates::Rotate:
            return "Rotate";
        case PunchStates::Power:
            return "Power";
        case PunchStates::NotShown:
            return "NotShown";
    }
    return "unknown";
}

void ballSection(engine::ReportWriter& out, const Ball& ball) {
    out.beginObject("ball");
    out.field("state", ballStateName(ball.State().get()));
    out.fieldXY("position", ball.Position());
    // Without a body, "velocity" and "simulated" are left out instead of being written as zero, so
    // a reader can tell a resting ball from one that has no body.
    if (const engine::Rigidbody* body = ball.RigidBall()) {
        out.fieldXY("velocity", body->velocity());
        out.field("simulated", body->simulated());
    }
    // Written even when there is no transform, as false. activeInHierarchy also turns false when a
    // parent is switched off, not just the ball's own object.
    const engine::Transform* t = ball.TransBall();
    out.field("visible", t && t->object().activeInHierarchy());
    out.endObject();
}

void cursorSection(engine::ReportWriter& out, const PunchCursor& cursor) {
    out.beginObject("cursor");
    out.field("state", punchStateName(cursor.CurrentState()));
    out.field("powerCoeff", cursor.PowerCoeff());
    // The angle is local, so it is relative to the arrow's parent; "angle" and "shown" are both
    // left out when there is no arrow.
    if (const engine::Transform* arrow = cursor.PunchDirHolder()) {
        out.field("angle", arrow->localAngleZ());
        out.field("shown", arrow->object().activeInHierarchy());
    }
    out.endObject();
}

void windSection(engine::ReportWriter& out, const WindSpeedGenerator& wind) {
    out.beginObject("wind");
    out.field("speed", wind.CurrWindSpeed());
    out.field("addToVelocity", wind.AddToVelocity());
    out.field("particles", wind.WindParts().size());
    out.endObject();
}

void levelSection(engine::ReportWriter& out, const LevelsManager& levels) {
    out.beginObject("level");
    // The checkpoint is written only alongside a current level; without one, "current" is null and
    // "checkpoint" is missing.
    if (const auto& current = levels.CurrentLevel()) {
        out.field("current", current->Name());
        out.fieldXY("checkpoint", levels.CurrentCheckPoint());
    } else {
        out.field("current", nullptr);
    }
    // The switched-on segments, left to right.
    struct Segment {
        // Points at the level's own string instead of copying it, so the chain may be used only
        // while the pools and their levels stay unchanged, as they do within this function.
        const std::string* name;
        float x;
    };
    std::vector<Segment> chain;
    // Pool entries may be null, so the pointer is tested before IsActive is asked.
    auto addActive = [&chain](const std::vector<LevelsManager::LevelPtr>& pool) {
        for (const auto& level : pool) {
            if (level && level->IsActive())
                chain.push_back({&level->Name(), level->GetPos().x});
        }
    };
    addActive(levels.PlayLevels());
    addActive(levels.BtwLevels());
    // The chain is gathered pool by pool, so its order says nothing about position. Play segments
    // at x 0 and 40 with a between segment at 20 are collected as 0, 40, 20 and written as 0, 20,
    // 40. Segments with equal x come out in no fixed order.
    std::sort(chain.begin(), chain.end(),
              [](const Segment& a, const Segment& b) { return a.x < b.x; });
    out.beginArray("active");
    for (const Segment& segment : chain) {
        out.beginObjectItem();
        out.field("name", *segment.name);
        out.field("x", segment.x);
        out.endObject();
    }
    out.endArray();
    // The pool sizes count switched-off and null entries as well, so together they can exceed the
    // length of "active".
    out.field("playPool", levels.PlayLevels().size());
    out.field("betweenPool", levels.BtwLevels().size());
    out.endObject();
}

void cameraSection(engine::ReportWriter& out, const CameraCtrl& ctrl) {
    out.beginObject("camera");
    // The view fields come from the engine's main camera and are left out when there is none;
    // "gliding" comes from the controller and is written either way.
    if (const engine::Camera* cam = engine::Camera::main()) {
        out.fieldXY("position", cam->object()->transform().position());
        out.field("orthographicSize", cam->orthographicSize());
        out.field("visibleWidth", cam->visibleWidth());
    }
    out.field("gliding", ctrl.IsGliding());
    out.endObject();
}

void gameSection(engine::ReportWriter& out, const GameController& ctrl) {
    out.beginObject("game");
    out.field("state", GameController::StateName(ctrl.State()));
    out.field("levelScore", ctrl.LevelScore());
    // Two-way choice: a control type other than Pull is reported as "RotateAndPower", so a new
    // enumerator needs its own case here.
    out.field("ballCtrlType",
              ctrl.BallCtrlType() == BallCtrlTypes::Pull ? "Pull" : "RotateAndPower");
    out.endObject();
}

void menuSection(engine::ReportWriter& out, const MenuView& view) {
    out.beginObject("menu");
    // An empty state becomes null, so a reader can tell "no state" from a state name; the button
    // relays below follow the same rule.
    if (view.state.empty())
        out.field("state", nullptr);
    else
        out.field("state", view.state);
    out.beginArray("shown");
    for (const std::string& name : view.shown)
        out.item(name);
    out.endArray();
    out.beginObject("texts");
    for (const auto& [key, text] : view.texts)
        out.field(key, text);
    out.endObject();
    // Nests the texts under their record's name, so a key used by two records keeps a separate
    // entry for each.
    out.beginObject("textsByRecord");
    for (const auto& [record, texts] : view.textsByRecord) {
        out.beginObject(record);
        for (const auto& [key, text] : texts)
            out.field(key, text);
        out.endObject();
    }
    out.endObject();
    out.field("clockFill", view.clockFill);
    out.beginArray("buttons");
    for (const MenuView::Button& b : view.buttons) {
        out.beginObjectItem();
        out.field("name", b.name);
        if (b.relay.empty())
            out.field("relay", nullptr);
        else
            out.field("relay", b.relay);
        // The rectangle is a bare array, so position alone gives the meaning: x, y, width, height.
        // Changing the order would silently break readers.
        out.beginArray("rect");
        out.item(b.x);
        out.item(b.y);
        out.item(b.w);
        out.item(b.h);
        out.endArray();
        out.endObject();
    }
    out.endArray();
    out.endObject();
}

// What the player services were asked to do since the process started, and the social
// overlay as it is now (null while closed).
void servicesSection(engine::ReportWriter& out, const ServiceLog& log, const SocialView* view) {
    out.beginObject("services");
    out.field("interstitials", log.interstitials);
    out.field("rewardedVideos", log.rewardedVideos);
    out.field("banner", log.banner);
    out.beginArray("scoresReported");
    for (std::int64_t score : log.scoresReported)
        out.item(score);
    out.endArray();
    out.field("achievementsReported", log.achievementsReported);
    out.beginArray("shares");
    for (const ServiceLog::Share& share : log.shares) {
        out.beginObjectItem();
        out.field("path", share.path);
        out.field("text", share.text);
        out.endObject();
    }
    out.endArray();
    out.beginArray("urls");
    for (const ServiceLog::Url& url : log.urls) {
        out.beginObjectItem();
        out.field("url", url.url);
        out.field("opened", url.opened);
        out.endObject();
    }
    out.endArray();
    // A view that no longer exists is treated like a closed one; the null test has to come first
    // because IsOpen is called through the pointer.
    if (!view || !view->IsOpen()) {
        out.field("overlay", nullptr);
    } else {
        out.beginObject("overlay");
        // A screen other than Leaderboard is labelled "Achievements", so a third screen would need
        // its own name here.
        out.field("view", view->Shown() == SocialView::Screen::Leaderboard ? "Leaderboard"
                                                                           : "Achievements");
        out.beginArray("rows");
        for (const SocialView::Row& row : view->Rows()) {
            out.beginObjectItem();
            out.field("title", row.title);
            out.field("progress", row.progress);
            out.endObject();
        }
        out.endArray();
        out.endObject();
    }
    out.endObject();
}

void themesSection(engine::ReportWriter& out, const ThemesController& themes,
                   const MenuHandler* menu, const UIThemesSpawner::SceneObjSettings& shop) {
    out.beginObject("themes");
    const std::string current = PrefsCenter::CurrentTheme();
    // "current" is the stored choice and "applied" the theme in use, so the two can differ; an
    // empty name in either becomes null.
    if (current.empty())
        out.field("current", nullptr);
    else
        out.field("current", current);
    // What plays: the stored theme, or the free one standing in for a stored one with no file.
    if (themes.AppliedName().empty())
        out.field("applied", nullptr);
    else
        out.field("applied", themes.AppliedName());
    out.beginArray("list");
    for (const Theme& theme : themes.ListThemes())
        out.item(theme.name);
    out.endArray();
    out.beginArray("unlocked");
    // A subset of "list" in the same order: with themes A, B and C where only A and C are
    // unlocked, "list" holds all three and "unlocked" holds A, C.
    for (const Theme& theme : themes.ListThemes())
        if (PrefsCenter::GetIsThemeUnlock(theme.name))
            out.item(theme.name);
    out.endArray();
    // HasState is asked before State, so the state is read only once the menu has one. A null menu
    // counts as a closed shop.
    const bool shopOpen = menu && menu->HasState() && menu->State() == MenuStates::ThemeShow;
    const engine::UiRect* content = shop.ThemesContent();
    // With the shop closed or its content object missing, the "cards" key is absent altogether; an
    // empty array means the shop is open but has no active cards.
    if (shopOpen && content && content->object()) {
        out.beginArray("cards");
        for (const auto& child : content->object()->children()) {
            const UITheme* card = child->getComponent<UITheme>();
            // The content object may hold children that are not cards, and cards that are switched
            // off; both are skipped. activeSelf looks at the child's own switch and ignores its
            // parents.
            if (!card || !child->activeSelf())
                continue;
            out.beginObjectItem();
            out.field("name", card->ThemeName());
            out.field("price", card->Price());
            out.field("state", UITheme::CardStateName(card->State()));
            out.endObject();
        }
        out.endArray();
    }
    out.endObject();
}

// The remote's navigation as the player sees it: the panel the remote navigates now, its
// current button and pointer, and the toast up now (null when none).
void navSection(engine::ReportWriter& out, const ToastOverlay* toast) {
    out.beginObject("nav");
    const TVHelper* helper = TVHelper::Navigating();
    const engine::SceneObject* panel = helper ? helper->object() : nullptr;
    if (panel)
        out.field("panel", panel->name());
    else
        out.field("panel", nullptr);
    // No helper gives an empty path, which is then written as null. Otherwise the path is prefixed
    // with the panel's name: panel "Shop" with path "Row/Buy" gives "Shop/Row/Buy".
    const std::string current = helper ? helper->CurrentPath() : std::string();
    if (current.empty())
        out.field("current", nullptr);
    else
        out.field("current", panel->name() + "/" + current);
    // The && yields false when no panel is being navigated, so the field is always a plain
    // boolean.
    out.field("pointerShown", helper && helper->PointerShown());
    if (toast && !toast->ShownText().empty())
        out.field("toast", toast->ShownText());
    else
        out.field("toast", nullptr);
    out.endObject();
}

// The menu scene records whose objects and texts the menu section tells.
template <class R>
void addRecord(engine::Container& container, RecordRefs& refs,
               std::vector<std::shared_ptr<void>>& keep, const char* name) {
    // The record must be added to refs before the move, which leaves this pointer empty. Storing
    // it as shared_ptr<void> lets records of different types share one vector and still be
    // destroyed as their real type.
    std::shared_ptr<R> record = container.resolve<R>();
    refs.add(*record, name);
    keep.push_back(std::move(record));
}

}  // namespace

void AddGameReportSections(engine::Engine& engine, engine::Container& container) {
    // The services are resolved during this call, not when the report is written, so the container
    // must already be able to supply them.
    engine.addReportSection(GameReportSections(container));
}

std::function<void(engine::ReportWriter&)> GameReportSections(engine::Container& container) {
    // Held weakly: once the game has stopped and its services are gone the sections are empty.
    std::weak_ptr<Ball> ball = container.resolve<Ball>();
    // A weak pointer does not keep its service alive, so something else must own the service;
    // otherwise it expires at once and the section never appears.
    std::weak_ptr<PunchCursor> cursor = container.resolve<PunchCursor>();
    std::weak_ptr<WindSpeedGenerator> wind = container.resolve<WindSpeedGenerator>();
    std::weak_ptr<LevelsManager> levels = container.resolve<LevelsManager>();
    std::weak_ptr<CameraCtrl> camera = container.resolve<CameraCtrl>();
    std::weak_ptr<GameController> controller = container.resolve<GameController>();
    std::weak_ptr<MenuHandler> menu = container.resolve<MenuHandler>();
    // Shared because std::function may copy the writer: the copies then refer to one RecordRefs
    // instead of duplicating it.
    auto records = std::make_shared<RecordRefs>();
    auto kept = std::make_shared<std::vector<std::shared_ptr<void>>>();
    addRecord<MenuHandler::SceneObjSettings>(container, *records, *kept, "MenuHandler");
    addRecord<MenuStateTapToStart::SceneSettings>(container, *records, *kept,
              "MenuStateTapToStart");
    addRecord<MenuStateGameOver::SceneObjSettings>(container, *records, *kept, "MenuStateGameOver");
    addRecord<MenuStateRateUs::SceneObjSettings>(container, *records, *kept, "MenuStateRateUs");
    addRecord<MenuStateGift::SceneObjSettings>(container, *records, *kept, "MenuStateGift");
    addRecord<MenuStateEarnCoins::SceneObjSettings>(container, *records, *kept,
              "MenuStateEarnCoins");
    addRecord<MenuStateReviveForVideo::SceneObjSettings>(container, *records, *kept,
              "MenuStateReviveForVideo");
    addRecord<MenuStateTutorial::SceneObjSettings>(container, *records, *kept, "MenuStateTutorial");
    addRecord<SocialView::SceneObjSettings>(container, *records, *kept, "SocialView");
    std::weak_ptr<SocialView> social = container.resolve<SocialView>();
    std::weak_ptr<ToastOverlay> toast = container.resolve<ToastOverlay>();
    addRecord<MenuStateTheme::SceneObjSettings>(container, *records, *kept, "MenuStateTheme");
    std::weak_ptr<ThemesController> themes = container.resolve<ThemesController>();
    // Held strongly, unlike the services, because the writer dereferences it without a check when
    // it reaches the themes section.
    std::shared_ptr<UIThemesSpawner::SceneObjSettings> shop =
        container.resolve<UIThemesSpawner::SceneObjSettings>();
    kept->push_back(shop);
    // Captures copies of the pointers and never touches the container, so the writer can be called
    // after the container is gone. It also stays tied to the services resolved above: after a
    // container is replaced, a new writer has to be made to see the new ones.
    return [=](engine::ReportWriter& report) {
        // lock() returns an owning pointer, so the service cannot be destroyed while its section
        // is being written.
        if (auto b = ball.lock())
            ballSection(report, *b);
        if (auto c = cursor.lock())
            cursorSection(report, *c);
        if (auto w = wind.lock())
            windSection(report, *w);
        if (auto l = levels.lock())
            levelSection(report, *l);
        if (auto c = camera.lock())
            cameraSection(report, *c);
        if (auto g = controller.lock())
            gameSection(report, *g);
        // The records live with the scene's installer; read them only while the menu runs.
        if (auto m = menu.lock())
            menuSection(report, DescribeMenu(*m, *records));
        // The temporary from lock() lives until the end of the full statement, so the raw pointer
        // stays valid throughout the call; it is null once the view is gone.
        servicesSection(report, ServiceLog::Instance(), social.lock().get());
        navSection(report, toast.lock().get());
        // Depends on the themes controller alone: if the menu is already gone, its pointer is null
        // and the section is still written, just without cards.
        if (auto t = themes.lock())
            themesSection(report, *t, menu.lock().get(), *shop);
    };
}

}  // namespace Vantry
