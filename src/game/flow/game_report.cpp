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

}  // namespace

void AddGameReportSections(engine::Engine& engine, engine::Container& container) {
    // Held weakly: once the game has stopped and its services are gone the sections are empty.
    std::weak_ptr<Ball> ball = container.resolve<Ball>();
    std::weak_ptr<PunchCursor> cursor = container.resolve<PunchCursor>();
    std::weak_ptr<WindSpeedGenerator> wind = container.resolve<WindSpeedGenerator>();
    std::weak_ptr<LevelsManager> levels = container.resolve<LevelsManager>();
    std::weak_ptr<CameraCtrl> camera = container.resolve<CameraCtrl>();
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
    });
}

}  // namespace Vantry
