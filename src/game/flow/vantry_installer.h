#pragma once

#include <memory>

#include "engine/scene/component.h"
#include "game/ball/ball.h"
#include "game/ball/ball_state_dead.h"
#include "game/ball/ball_state_punched.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/levels_manager.h"
#include "game/flow/camera_ctrl.h"
#include "game/flow/camera_ratio_maker.h"
#include "game/flow/game_controller.h"
#include "game/themes/themes_controller.h"

namespace engine {
class Container;
}

namespace Vantry {

// The scene's installer of the gameplay services: which services exist, with which roles, and
// the scene-reference records that tie each of them to the objects of the scene. The records
// are authored on this component in the scene file and bound as the very objects authored.
class VantryInstaller final : public engine::ComponentOf<VantryInstaller> {
  public:
    static constexpr const char* kTypeName = "VantryInstaller";

    class Settings {
      public:
        // The ball's records, grouped as they are authored.
        class BallSettings {
          public:
            const Ball::SceneObjSettings& BallSettingsRecord() const { return ballSettings; }
            const BallStateDead::SceneObjSettings& StateDead() const { return stateDead; }
            const BallStatePunched::SceneObjSettings& StatePunched() const { return statePunched; }

            template <class V>
            void visitFields(V& v) {
                v.field("ballSettings", ballSettings);
                v.field("stateDead", stateDead);
                v.field("statePunched", statePunched);
            }

          private:
            friend class VantryInstaller;
            Ball::SceneObjSettings ballSettings;
            BallStateDead::SceneObjSettings stateDead;
            BallStatePunched::SceneObjSettings statePunched;
        };

        const GameController::SceneSettings& GameCtrl() const { return gameCtrl; }
        const BallSettings& BallRecords() const { return ball; }
        const PunchCursor::SceneObjSettings& PunchCursorRecord() const { return punchCursor; }
        const ThemesController::SceneObjSettings& ThemeData() const { return themeData; }
        const LevelsManager::SceneObjSettings& Levels() const { return levels; }
        const CameraCtrl::SceneObjSettings& Camera() const { return camera; }
        const CameraRatioMaker::SceneSettings& CameraRation() const { return cameraRation; }
        const WindSpeedGenerator::SceneSettings& WindGener() const { return windGener; }

        template <class V>
        void visitFields(V& v) {
            v.field("gameCtrl", gameCtrl);
            v.field("ball", ball);
            v.field("punchCursor", punchCursor);
            v.field("themeData", themeData);
            v.field("levels", levels);
            v.field("camera", camera);
            v.field("cameraRation", cameraRation);
            v.field("windGener", windGener);
        }

      private:
        friend class VantryInstaller;
        GameController::SceneSettings gameCtrl;
        BallSettings ball;
        PunchCursor::SceneObjSettings punchCursor;
        ThemesController::SceneObjSettings themeData;
        LevelsManager::SceneObjSettings levels;
        CameraCtrl::SceneObjSettings camera;
        CameraRatioMaker::SceneSettings cameraRation;
        WindSpeedGenerator::SceneSettings windGener;
    };

    const char* typeName() const override { return kTypeName; }
    void visitFields(engine::FieldVisitor& v) override { settings.visitFields(v); }

    const Settings& Records() const { return settings; }

    // Binds the gameplay services, then this installer's records. The records are handed out
    // as the authored objects themselves; each one keeps this component alive while a
    // service holds it.

    void InstallBindings(engine::Container& container);

  private:
    void InstallVantry(engine::Container& container);
    void InstallSettings(engine::Container& container);

    Settings settings;
};

}  // namespace Vantry
