#include "game/flow/game_report.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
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
#include "game/menus/menu_view.h"

namespace Vantry {

namespace {

nlohmann::json xy(engine::Vec3 p) {
    return nlohmann::json::array({p.x, p.y});
}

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

nlohmann::json ballSection(const Ball& ball) {
    nlohmann::json out;
    out["state"] = ballStateName(ball.State().get());
    out["position"] = xy(ball.Position());
    if (const engine::Rigidbody* body = ball.RigidBall()) {
        const engine::Vec2 v = body->velocity();
        out["velocity"] = nlohmann::json::array({v.x, v.y});
        out["simulated"] = body->simulated();
    }
    const engine::Transform* t = ball.TransBall();
    out["visible"] = t && t->object().activeInHierarchy();
    return out;
}

nlohmann::json cursorSection(const PunchCursor& cursor) {
    nlohmann::json out;
    out["state"] = punchStateName(cursor.CurrentState());
    out["powerCoeff"] = cursor.PowerCoeff();
    if (const engine::Transform* arrow = cursor.PunchDirHolder()) {
        out["angle"] = arrow->localAngleZ();
        out["shown"] = arrow->object().activeInHierarchy();
    }
    return out;
}

nlohmann::json windSection(const WindSpeedGenerator& wind) {
    nlohmann::json out;
    out["speed"] = wind.CurrWindSpeed();
    out["addToVelocity"] = wind.AddToVelocity();
    out["particles"] = wind.WindParts().size();
    return out;
}

nlohmann::json levelSection(const LevelsManager& levels) {
    nlohmann::json out;
    const auto& current = levels.CurrentLevel();
    out["current"] = current ? nlohmann::json(current->Name()) : nlohmann::json(nullptr);
    if (current)
        out["checkpoint"] = xy(levels.CurrentCheckPoint());
    nlohmann::json chain = nlohmann::json::array();
    auto addActive = [&chain](const std::vector<LevelsManager::LevelPtr>& pool) {
        for (const auto& level : pool) {
            if (level && level->IsActive())
                chain.push_back({{"name", level->Name()}, {"x", level->GetPos().x}});
        }
    };
    addActive(levels.PlayLevels());
    addActive(levels.BtwLevels());
    std::sort(chain.begin(), chain.end(),
              [](const nlohmann::json& a, const nlohmann::json& b) { return a["x"] < b["x"]; });
    out["active"] = chain;
    out["playPool"] = levels.PlayLevels().size();
    out["betweenPool"] = levels.BtwLevels().size();
    return out;
}

nlohmann::json cameraSection(const CameraCtrl& ctrl) {
    nlohmann::json out;
    if (const engine::Camera* cam = engine::Camera::main()) {
        out["position"] = xy(cam->object()->transform().position());
        out["orthographicSize"] = cam->orthographicSize();
        out["visibleWidth"] = cam->visibleWidth();
    }
    out["gliding"] = ctrl.IsGliding();
    return out;
}

nlohmann::json gameSection(const GameController& ctrl) {
    nlohmann::json out;
    out["state"] = GameController::StateName(ctrl.State());
    out["levelScore"] = ctrl.LevelScore();
    out["ballCtrlType"] = ctrl.BallCtrlType() == BallCtrlTypes::Pull ? "Pull" : "RotateAndPower";
    return out;
}

nlohmann::json menuSection(const MenuView& view) {
    nlohmann::json out;
    out["state"] = view.state.empty() ? nlohmann::json(nullptr) : nlohmann::json(view.state);
    out["shown"] = view.shown;
    nlohmann::json texts = nlohmann::json::object();
    for (const auto& [key, text] : view.texts)
        texts[key] = text;
    out["texts"] = texts;
    out["clockFill"] = view.clockFill;
    nlohmann::json buttons = nlohmann::json::array();
    for (const MenuView::Button& b : view.buttons) {
        buttons.push_back({{"name", b.name},
                           {"relay", b.relay.empty() ? nlohmann::json(nullptr)
                                                     : nlohmann::json(b.relay)},
                           {"rect", {b.x, b.y, b.w, b.h}}});
    }
    out["buttons"] = buttons;
    return out;
}

// The menu scene records whose objects and texts the menu section tells.
template <class R>
void addRecord(engine::Container& container, RecordRefs& refs,
               std::vector<std::shared_ptr<void>>& keep) {
    std::shared_ptr<R> record = container.resolve<R>();
    refs.add(*record);
    keep.push_back(std::move(record));
}

}  // namespace

void AddGameReportSections(engine::Engine& engine, engine::Container& container) {
    // Held weakly: once the game has stopped and its services are gone the sections are empty.
    std::weak_ptr<Ball> ball = container.resolve<Ball>();
    std::weak_ptr<PunchCursor> cursor = container.resolve<PunchCursor>();
    std::weak_ptr<WindSpeedGenerator> wind = container.resolve<WindSpeedGenerator>();
    std::weak_ptr<LevelsManager> levels = container.resolve<LevelsManager>();
    std::weak_ptr<CameraCtrl> camera = container.resolve<CameraCtrl>();
    std::weak_ptr<GameController> controller = container.resolve<GameController>();
    std::weak_ptr<MenuHandler> menu = container.resolve<MenuHandler>();
    auto records = std::make_shared<RecordRefs>();
    auto kept = std::make_shared<std::vector<std::shared_ptr<void>>>();
    addRecord<MenuHandler::SceneObjSettings>(container, *records, *kept);
    addRecord<MenuStateTapToStart::SceneSettings>(container, *records, *kept);
    addRecord<MenuStateGameOver::SceneObjSettings>(container, *records, *kept);
    addRecord<MenuStateRateUs::SceneObjSettings>(container, *records, *kept);
    addRecord<MenuStateGift::SceneObjSettings>(container, *records, *kept);
    addRecord<MenuStateEarnCoins::SceneObjSettings>(container, *records, *kept);
    addRecord<MenuStateReviveForVideo::SceneObjSettings>(container, *records, *kept);
    engine.addReportSection([=](nlohmann::json& report) {
        if (auto b = ball.lock())
            report["ball"] = ballSection(*b);
        if (auto c = cursor.lock())
            report["cursor"] = cursorSection(*c);
        if (auto w = wind.lock())
            report["wind"] = windSection(*w);
        if (auto l = levels.lock())
            report["level"] = levelSection(*l);
        if (auto c = camera.lock())
            report["camera"] = cameraSection(*c);
        if (auto g = controller.lock())
            report["game"] = gameSection(*g);
        // The records live with the scene's installer; read them only while the menu runs.
        if (auto m = menu.lock())
            report["menu"] = menuSection(DescribeMenu(*m, *records));
    });
}

}  // namespace Vantry
