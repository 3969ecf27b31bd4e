#pragma once

#include <memory>

#include "game/ball/ball_state_dead.h"
#include "game/ball/ball_state_punched.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/punch_state_power.h"
#include "game/ball/punch_state_rotate.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/levels_manager.h"
#include "game/flow/camera_ctrl.h"
#include "game/flow/camera_ratio_maker.h"
#include "game/flow/game_controller.h"
#include "game/services/leader_board_settings.h"
#include "game/services/share_settings.h"
#include "game/themes/themes_controller.h"

namespace engine {
class Container;
class Resources;
}  // namespace engine

namespace Vantry {

// The gameplay tuning asset: one tuning record per gameplay service, authored in the JSON text
// resource "Settings/VantrySettings" under the field names below.
class VantrySettingsInstaller {
  public:
    static inline const std::string kResourceName = "Settings/VantrySettings";

    // Reads the asset. A missing or malformed asset, or a field of the wrong kind, is reported
    // and leaves the affected records at their built-in defaults, so the game still starts.
    static std::shared_ptr<VantrySettingsInstaller> Load(engine::Resources& resources);

    // Binds each record, in field order, as a ready-made instance.
    void InstallBindings(engine::Container& container);

    template <class V>
    void visitFields(V& v) {
        v.field("gameController", *gameController);
        v.field("ballStatePunched", *ballStatePunched);
        v.field("ballStateDead", *ballStateDead);
        v.field("punchCursor", *punchCursor);
        v.field("punchStateRotate", *punchStateRotate);
        v.field("punchStatePower", *punchStatePower);
        v.field("themeData", *themeData);
        v.field("levels", *levels);
        v.field("camera", *camera);
        v.field("cameraRatio", *cameraRatio);
        v.field("windSpeed", *windSpeed);
        v.field("leaderBoard", *leaderBoard);
        v.field("share", *share);
    }

    std::shared_ptr<GameController::Settings> gameController =
        std::make_shared<GameController::Settings>();
    std::shared_ptr<BallStatePunched::Settings> ballStatePunched =
        std::make_shared<BallStatePunched::Settings>();
    std::shared_ptr<BallStateDead::Settings> ballStateDead =
        std::make_shared<BallStateDead::Settings>();
    std::shared_ptr<PunchCursor::Settings> punchCursor = std::make_shared<PunchCursor::Settings>();
    std::shared_ptr<PunchStateRotate::Settings> punchStateRotate =
        std::make_shared<PunchStateRotate::Settings>();
    std::shared_ptr<PunchStatePower::Settings> punchStatePower =
        std::make_shared<PunchStatePower::Settings>();
    std::shared_ptr<ThemesController::Settings> themeData =
        std::make_shared<ThemesController::Settings>();
    std::shared_ptr<LevelsManager::Settings> levels = std::make_shared<LevelsManager::Settings>();
    std::shared_ptr<CameraCtrl::Settings> camera = std::make_shared<CameraCtrl::Settings>();
    std::shared_ptr<CameraRatioMaker::Settings> cameraRatio =
        std::make_shared<CameraRatioMaker::Settings>();
    std::shared_ptr<WindSpeedGenerator::Settings> windSpeed =
        std::make_shared<WindSpeedGenerator::Settings>();
    std::shared_ptr<LeaderBoardSettings::Settings> leaderBoard =
        std::make_shared<LeaderBoardSettings::Settings>();
    std::shared_ptr<ShareSettings::Settings> share = std::make_shared<ShareSettings::Settings>();
};

}  // namespace Vantry
