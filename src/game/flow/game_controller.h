#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/di/roles.h"
#include "engine/math/vec2.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/ball/ball_states.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/flow/audio_clip_holder.h"
#include "game/services/init_data.h"
#include "game/services/leader_board_settings.h"

namespace engine {
class Resources;
}

namespace engine {
class UiEvents;
}

namespace Vantry {

class AsyncProcessor;
class AudioPlayer;
class Ball;
class CameraCtrl;
class LevelsManager;
class MenuHandler;
class PunchCursor;
class WindSpeedGenerator;

// Runs a game: the run's state machine (tap to start, waiting to start, playing, game over),
// the player's press and release turned into a shot, the reactions to the events that end a
// hole or a run, the level score, the stored best score and totals, and when an interstitial
// is asked for after a run. It draws nothing; it tells the ball, the cursor, the pull control,
// the wind, the course, the camera and the menus what to do.
class GameController final : public engine::Initializable,
                             public engine::Tickable,
                             public engine::Disposable,
                             public std::enable_shared_from_this<GameController> {
  public:
    enum class GameStates {
        TapToStart = 0,      // the ball hidden, waiting for the first press
        WaitingToStart = 1,  // one tick: the next sets up a shot and plays
        Playing = 2,         // aiming, flight, hole message, glide to the next hole
        GameOver = 3,        // the run has ended; the game-over screen is up
    };

    class Settings {
      public:
        bool UseTapToStart() const { return useTapToStart; }
        const AudioClipHolder& ClipGameOver() const { return clipGameOver; }
        bool IsBonusesInMenuGameover() const { return bonusesInMenuGameover; }
        bool IsInterAdWhenBtnClose() const { return interAdWhenBtnClose; }
        float DurTxtState() const { return durTxtState; }
        const std::string& TextOutOfBounds() const { return textOutOfBounds; }
        const std::string& TextTimeIsUp() const { return textTimeIsUp; }
        const std::string& TextHoleInOne() const { return textHoleInOne; }
        const std::string& TextChipIn() const { return textChipIn; }
        BallCtrlTypes BallCtrlType() const { return ballCtrlType; }
        // The command line's --control overrides the authored control for the run.
        void SetBallCtrlType(BallCtrlTypes type) { ballCtrlType = type; }

        template <class V>
        void visitFields(V& v) {
            v.field("useTapToStart", useTapToStart);
            v.field("clipGameOver", clipGameOver);
            v.field("bonusesInMenuGameover", bonusesInMenuGameover);
            v.field("interAdWhenBtnClose", interAdWhenBtnClose);
            v.field("durTxtState", durTxtState);
            v.field("textOutOfBounds", textOutOfBounds);
            v.field("textTimeIsUp", textTimeIsUp);
            v.field("textHoleInOne", textHoleInOne);
            v.field("textChipIn", textChipIn);
            v.field("ballCtrlType", ballCtrlType);
        }

      private:
        bool useTapToStart = false;
        AudioClipHolder clipGameOver;
        bool bonusesInMenuGameover = false;
        bool interAdWhenBtnClose = false;
        float durTxtState = 1.5f;
        std::string textOutOfBounds;
        std::string textTimeIsUp;
        std::string textHoleInOne;
        std::string textChipIn;
        BallCtrlTypes ballCtrlType = BallCtrlTypes::RotateAndPower;
    };

    class SceneSettings {
      public:
        // The pull control component of the scene; nullptr when the scene has none.
        Dellen::BallTrajectory::PullCtrl* PullCtrlObj() const { return pullCtrl.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("pullCtrl", pullCtrl);
        }

      private:
        engine::Ref<Dellen::BallTrajectory::PullCtrl> pullCtrl;
    };

    GameController(std::shared_ptr<Settings> settings, std::shared_ptr<SceneSettings> scSettings,
                   std::shared_ptr<Ball> ball, std::shared_ptr<PunchCursor> punchCursor,
                   std::shared_ptr<AsyncProcessor> asyncProcessor,
                   std::shared_ptr<CameraCtrl> cameraCtrl,
                   std::shared_ptr<LevelsManager> levelManager,
                   std::shared_ptr<AudioPlayer> auPlayer,
                   std::shared_ptr<LeaderBoardSettings::Settings> leaderboard,
                   std::shared_ptr<WindSpeedGenerator> windGener,
                   std::shared_ptr<engine::Resources> resources);

    // Filled by the container after construction.
    std::shared_ptr<MenuHandler> menuHandler;
    // The interface's pointer router: a press that lands on a button is the button's, not a
    // shot's. Filled by the container; without it every press counts.
    std::shared_ptr<engine::UiEvents> uiEvents;

    // Off for a session that only comes back after the attract mode's demo: the player has not
    // launched the game again, so Initialize leaves the session count alone. Set before
    // Initialize.
    void SetCountsSession(bool counts) { countsSession = counts; }

    void Initialize() override;
    void Tick() override;
    void Dispose() override;

    GameStates State() const { return state; }
    // The number of the hole being played in the current run, from 1.
    int LevelScore() const { return levelScore; }
    BallCtrlTypes BallCtrlType() const { return settings->BallCtrlType(); }
    const Settings& Records() const { return *settings; }
    // The rating and ads configuration, loaded once by Initialize.
    const InitData& InitDataObj() const { return *initDataObj; }
    // Whether a run starting now meets the tutorial: it is not passed and the current hole is
    // the tutorial hole.
    bool OnTutorialHole() const;
    // Whether a pull throw is taken now: only while the ball rests on the tee in Playing.
    bool AcceptsThrow() const;

    // This frame's press and release of the shot: the pointer (unless the press went to a
    // button), key A, button 0 of pads 1 and 2.
    bool PressedThisFrame() const;
    bool ReleasedThisFrame() const;

    // The names of GameStates ("Playing").
    static const char* StateName(GameStates state);

  private:
    bool countsSession = true;
    void LevelComplete(bool isGroundTouch);
    void GameOverFromClose();
    void RestartLevel(bool isReActiveCoin);
    void OutOfBounds();
    void TimeUp();
    void NewSpot();
    void RestartGame();
    void OnThrowBall(engine::Vec2 velocity);
    void TestRestartLevel();
    void TestGameOver();
    void GameOverWithGift();
    void GameOverWithVideo();

    void UpdateTapToStart();
    void StartingState();
    void UpdatePlaying();
    void UpdateGameOver();
    void SetUpTapToStart();
    engine::Routine WaitAndLevelComplete(float waitTime, int run);
    void RestartState();
    void InterstitialAdShow();
    // Ends the run that is being played (the message, the clip, then the game-over screen).
    void EndRun(const std::string& message);
    // Enters GameOver; a routine of the run that ended no longer acts.
    void SetGameOver();
    // The stored best level is raised to the level score when below it.
    void KeepBestLevel();
    void Subscribe(bool on);
    void PutPullStartAtBall();

    std::shared_ptr<Settings> settings;
    std::shared_ptr<SceneSettings> scSettings;
    std::shared_ptr<Ball> ball;
    std::shared_ptr<PunchCursor> punchCursor;
    std::shared_ptr<AsyncProcessor> asyncProcessor;
    std::shared_ptr<CameraCtrl> cameraCtrl;
    std::shared_ptr<LevelsManager> levelManager;
    std::shared_ptr<AudioPlayer> auPlayer;
    std::shared_ptr<LeaderBoardSettings::Settings> leaderboard;
    std::shared_ptr<WindSpeedGenerator> windGener;
    std::shared_ptr<engine::Resources> resources;
    std::optional<InitData> initDataObj;

    GameStates state = GameStates::WaitingToStart;
    GameStates stateCheck = GameStates::WaitingToStart;
    int levelScore = 1;
    int interAdCount = 0;
    // Counts runs: a timed routine of a run acts only while that run is still played.
    int runCount = 0;
    // The hole being played has been completed; cleared when the next tee (or a restart) is
    // reached.
    bool holeCompleted = false;
    bool subscribed = false;
};

}  // namespace Vantry
