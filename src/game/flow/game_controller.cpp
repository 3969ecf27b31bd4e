#include "game/flow/game_controller.h"

#include <cstdlib>
#include <utility>

#include "engine/core/log.h"
#include "engine/di/extra_args.h"
#include "engine/input/input.h"
#include "engine/input/nav_input.h"
#include "engine/ui/ui_events.h"
#include "game/ball/ball.h"
#include "game/ball/ball_state_start.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/levels_manager.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"
#include "game/flow/camera_ctrl.h"
#include "game/flow/game_event.h"
#include "game/menus/menu_handler.h"
#include "game/services/ads_ctrl.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/prefs_center.h"
#include "game/util/debug_dev_build.h"
#include "game/util/extension_methods.h"
#include "game/util/saturating.h"

namespace Vantry {

// The container fills menuHandler and uiEvents only after construction, and initDataObj stays
// empty until Initialize, so the constructor must not use them.
GameController::GameController(std::shared_ptr<Settings> settingsRecord,
                               std::shared_ptr<SceneSettings> sceneRecord,
                               std::shared_ptr<Ball> ballService,
                               std::shared_ptr<PunchCursor> cursor,
                               std::shared_ptr<AsyncProcessor> async,
                               std::shared_ptr<CameraCtrl> camera,
                               std::shared_ptr<LevelsManager> levels,
                               std::shared_ptr<AudioPlayer> audio,
                               std::shared_ptr<LeaderBoardSettings::Settings> leaderboardRecord,
                               std::shared_ptr<WindSpeedGenerator> wind,
                               std::shared_ptr<engine::Resources> gameResources)
    : settings(std::move(settingsRecord)),
      scSettings(std::move(sceneRecord)),
      ball(std::move(ballService)),
      punchCursor(std::move(cursor)),
      asyncProcessor(std::move(async)),
      cameraCtrl(std::move(camera)),
      levelManager(std::move(levels)),
      auPlayer(std::move(audio)),
      leaderboard(std::move(leaderboardRecord)),
      windGener(std::move(wind)),
      resources(std::move(gameResources)) {}

const char* GameController::StateName(GameStates s) {
    switch (s) {
        case GameStates::TapToStart:
            return "TapToStart";
        case GameStates::WaitingToStart:
            return "WaitingToStart";
        case GameStates::Playing:
            return "Playing";
        case GameStates::GameOver:
            return "GameOver";
    }
    return "unknown";
}

bool GameController::PressedThisFrame() const {
    using engine::Input;
    using engine::NavInput;
    const bool pointer = Input::pointerDown() && !(uiEvents && uiEvents->pressStartedOverUi());
    return pointer || NavInput::down(engine::NavAction::Confirm);
}

bool GameController::ReleasedThisFrame() const {
    using engine::Input;
    using engine::NavInput;
    // The release of a press that went to a button (given up or slid off it) strikes nothing.
    const bool pointer = Input::pointerUp() && !(uiEvents && uiEvents->pressStartedOverUi());
    return pointer || NavInput::up(engine::NavAction::Confirm);
}

void GameController::Initialize() {
    levelScore = 1;
    stateCheck = state;

    if (leaderboard->DoAuthenticate()) {
        DebugDevBuild::Log(
            ExtensionMethods::StrColored("Authenticate LeaderBoards", DebugColors::green));
        LeaderBoardCtrl::Authenticate();
    } else {
        DebugDevBuild::Log(
            ExtensionMethods::StrColored("DONT Authenticate LeaderBoards", DebugColors::red));
    }

    initDataObj.emplace(*resources);
    // Without an ads record nothing says ads are on, so interstitials count as disabled.
    if (initDataObj->InterstitialsEnabled())
        AdsCtrl::GetInstance().InitAdmob(*initDataObj);

    interAdCount = PrefsCenter::GameOversCount();

    if (countsSession) {
        if (PrefsCenter::Sessions() == 0) {
            PrefsCenter::SetIsSoundOn(true);
            PrefsCenter::AddSessions(1);
        }
        PrefsCenter::AddSessions(1);
    }

    if (settings->UseTapToStart())
        SetUpTapToStart();

    if (Dellen::BallTrajectory::PullCtrl* pull = scSettings->PullCtrlObj()) {
        pull->setEnabled(false);
        // A grab of a ball in flight or in the cup would throw it again and could complete
        // the hole twice.
        std::weak_ptr<GameController> self = weak_from_this();
        pull->SetGrabAllowed([self] {
            const std::shared_ptr<GameController> ctrl = self.lock();
            return ctrl && ctrl->AcceptsThrow();
        });
    }

    Subscribe(true);
}

void GameController::Dispose() {
    Subscribe(false);
    if (Dellen::BallTrajectory::PullCtrl* pull = scSettings->PullCtrlObj())
        pull->SetGrabAllowed({});
    // The menu handler points back here.
    menuHandler.reset();
}

// One list of links serves both directions, so adding and removing always cover the same handlers.
// The subscribed flag turns a repeated call into a no-op; otherwise a handler could be linked
// twice.
void GameController::Subscribe(bool on) {
    if (on == subscribed)
        return;
    subscribed = on;
    // This throws std::bad_weak_ptr unless a shared_ptr still owns the controller, so neither the
    // constructor nor the destructor may call Subscribe with a changed flag.
    const std::shared_ptr<GameController> self = shared_from_this();
    auto link = [&self, on](auto& callback, auto method) {
        if (on)
            callback.add(self, method);
        else
            callback.remove(self, method);
    };
    link(GameEvent::OnLevelComplete, &GameController::LevelComplete);
    link(GameEvent::OnGameOverFromClose, &GameController::GameOverFromClose);
    link(GameEvent::OnRestartLevel, &GameController::RestartLevel);
    link(GameEvent::OnOutOfBounds, &GameController::OutOfBounds);
    link(GameEvent::OnTimeUp, &GameController::TimeUp);
    link(GameEvent::OnNewSpot, &GameController::NewSpot);
    link(GameEvent::OnRestartGame, &GameController::RestartGame);
    link(Dellen::BallTrajectory::PullCtrl::OnThrowBall, &GameController::OnThrowBall);
    link(GameTestEvent::RestartNewGame, &GameController::RestartGame);
    link(GameTestEvent::RestartLevel, &GameController::TestRestartLevel);
    link(GameTestEvent::GameOver, &GameController::TestGameOver);
    link(GameTestEvent::OnTimeUp, &GameController::TimeUp);
    link(GameTestEvent::OutOfBounds, &GameController::OutOfBounds);
    link(GameTestEvent::GameOverWithGift, &GameController::GameOverWithGift);
    link(GameTestEvent::GameOverWithVideo, &GameController::GameOverWithVideo);
    link(GameTestEvent::LevelComplete, &GameController::LevelComplete);
}

// One handler runs per tick: the tap that leaves TapToStart is followed by a tick of
// StartingState, and shots are read only from the tick after. The starting press is therefore not
// taken as the first shot's press.
void GameController::Tick() {
    switch (state) {
        case GameStates::TapToStart:
            UpdateTapToStart();
            break;
        case GameStates::WaitingToStart:
            StartingState();
            break;
        case GameStates::Playing:
            UpdatePlaying();
            break;
        case GameStates::GameOver:
            UpdateGameOver();
            break;
    }
}

void GameController::SetUpTapToStart() {
    ball->SetActive(false);
    menuHandler->ChangeState(MenuStates::TapToStart);
    state = GameStates::TapToStart;
}

void GameController::UpdateTapToStart() {
    if (PressedThisFrame())
        state = GameStates::WaitingToStart;
}

void GameController::StartingState() {
    ball->ChangeState(BallStates::Start);
    if (BallCtrlType() == BallCtrlTypes::RotateAndPower &&
        punchCursor->CurrentState() == PunchStates::NotShown)
        punchCursor->ChangeState(PunchStates::Rotate);
    // Follows the change to Start so that the anchor is taken from the position the ball has after
    // it.
    PutPullStartAtBall();
    menuHandler->ChangeState(MenuStates::InGameStart);
    if (PrefsCenter::IsTutorialPassed())
        windGener->GenerateWindSpeed();
    // The tutorial teaches this shot with the run's own control and hands it to the shot clock
    // once the ball is struck.
    if (OnTutorialHole())
        menuHandler->ChangeState(MenuStates::Tutorial, engine::ExtraArgs(BallCtrlType()));
    else
        menuHandler->ChangeState(MenuStates::InGameTimer);
    state = GameStates::Playing;
    // With stateCheck at Playing, a following GameOver differs from it and UpdateGameOver records
    // the run.
    stateCheck = GameStates::Playing;
}

// With RotateAndPower a shot needs a press (Rotate to Power) and a release (Power to NotShown,
// ball Punched). With Pull this method only switches the control on and anchors it; the shot
// arrives through OnThrowBall.
void GameController::UpdatePlaying() {
    if (BallCtrlType() == BallCtrlTypes::Pull) {
        Dellen::BallTrajectory::PullCtrl* pull = scSettings->PullCtrlObj();
        if (pull && !pull->enabled()) {
            pull->setEnabled(true);
            pull->SetPosPullStartPoint(ball->Position());
        }
        return;
    }
    if (punchCursor->CurrentState() == PunchStates::Rotate && PressedThisFrame())
        punchCursor->ChangeState(PunchStates::Power);
    // Tested after the press, so a press and a release seen in the same frame still strike. A
    // release while the cursor is in Rotate, such as the end of the tap that started the run, does
    // nothing.
    if (ReleasedThisFrame() && punchCursor->CurrentState() == PunchStates::Power) {
        punchCursor->ChangeState(PunchStates::NotShown);
        ball->ChangeState(BallStates::Punched);
    }
}

// The pull is anchored at the ball on every tee, not only on the frame the control comes on.
void GameController::PutPullStartAtBall() {
    if (BallCtrlType() != BallCtrlTypes::Pull)
        return;
    if (Dellen::BallTrajectory::PullCtrl* pull = scSettings->PullCtrlObj())
        pull->SetPosPullStartPoint(ball->Position());
}

// Matches the current level against the tutorial copy itself; the null test keeps two absent
// levels from counting as equal.
bool GameController::OnTutorialHole() const {
    if (PrefsCenter::IsTutorialPassed())
        return false;
    const auto& tutorial = levelManager->TutorialCopy();
    return tutorial && levelManager->CurrentLevel() == tutorial;
}

bool GameController::AcceptsThrow() const {
    // A dynamic_cast of a null state gives null, so a ball without a state takes no throw.
    return state == GameStates::Playing &&
           dynamic_cast<const BallStateStart*>(ball->State().get()) != nullptr;
}

void GameController::OnThrowBall(engine::Vec2 velocity) {
    if (BallCtrlType() == BallCtrlTypes::RotateAndPower)
        return;
    // A grab of a ball in flight or in the cup would throw it again and could complete the
    // hole twice.
    if (!AcceptsThrow())
        return;
    const float add = windGener->AddToVelocity();
    ball->ChangeState(BallStates::Punched,
                      engine::ExtraArgs(BallCtrlTypes::Pull, velocity.x + add, velocity.y + add));
}

void GameController::LevelComplete(bool isGroundTouch) {
    // Only a hole being played can be completed (a debug trigger may fire at any time).
    // A hole is completed once, however often the cup reports it before the next tee.
    if (state != GameStates::Playing || holeCompleted)
        return;
    holeCompleted = true;
    ball->ChangeState(BallStates::None);
    // A debug trigger completes a hole the ball is still on the tee of: the cursor must not
    // strike during the message.
    if (BallCtrlType() == BallCtrlTypes::RotateAndPower)
        punchCursor->ChangeState(PunchStates::NotShown);
    menuHandler->ChangeState(
        MenuStates::ShowText,
        engine::ExtraArgs(isGroundTouch ? settings->TextHoleInOne() : settings->TextChipIn()));
    windGener->StopWind();
    if (!levelManager->IsLevelTest()) {
        levelScore += 1;
        levelManager->LevelNext();
        asyncProcessor->Run(weak_from_this(),
                            WaitAndLevelComplete(settings->DurTxtState(), runCount));
    }
    KeepBestLevel();
}

void GameController::KeepBestLevel() {
    if (PrefsCenter::LvlBestScore() < levelScore)
        PrefsCenter::SetLvlBestScore(levelScore);
}

// The run number is needed beside the state. If a routine of run 4 wakes after a restart that has
// already reached Playing, the state alone would let it through, but runCount is 5 and it stops.
engine::Routine GameController::WaitAndLevelComplete(float waitTime, int run) {
    co_await engine::WaitSeconds{waitTime};
    // The run may have ended meanwhile (the clock ran out in the frame the ball dropped in):
    // then the game-over screen stays and nothing glides.
    if (run != runCount || state != GameStates::Playing)
        co_return;
    menuHandler->ChangeState(MenuStates::InGameStart);
    cameraCtrl->MoveToCurrentLevel();
}

void GameController::NewSpot() {
    holeCompleted = false;
    ball->ChangeState(BallStates::Start);
    PutPullStartAtBall();
    windGener->GenerateWindSpeed();
    menuHandler->ChangeState(MenuStates::InGameTimer);
    if (BallCtrlType() == BallCtrlTypes::RotateAndPower)
        punchCursor->ChangeState(PunchStates::Rotate);
}

void GameController::SetGameOver() {
    if (state != GameStates::GameOver) {
        ++runCount;
        // The hole the run ended on was reached: the game-over screen shows a best no lower.
        KeepBestLevel();
    }
    state = GameStates::GameOver;
}

void GameController::EndRun(const std::string& message) {
    // A run ends once: a second ending (the clock running out on the game-over screen) would
    // put the message over it.
    if (state != GameStates::Playing)
        return;
    menuHandler->ChangeState(MenuStates::ShowText, engine::ExtraArgs(message));
    auPlayer->Play(menuHandler->AudioSource(), settings->ClipGameOver());
    // The state changes before the event fires, so another ending raised by a listener is turned
    // away by the check above.
    SetGameOver();
    GameEvent::OnGameOverFromClose.invoke();
}

void GameController::OutOfBounds() {
    EndRun(settings->TextOutOfBounds());
}

void GameController::TimeUp() {
    EndRun(settings->TextTimeIsUp());
}

void GameController::GameOverFromClose() {
    SetGameOver();
    if (settings->IsInterAdWhenBtnClose())
        InterstitialAdShow();
    menuHandler->ChangeState(MenuStates::GameOver,
                             engine::ExtraArgs(settings->IsBonusesInMenuGameover()));
}

void GameController::InterstitialAdShow() {
    if (!initDataObj || !initDataObj->InterstitialsEnabled())
        return;
    const AdsData* ads = initDataObj->Ads();
    // This game over is counted on the next tick, so n is the count before it.
    const int n = PrefsCenter::GameOversCount();
    if (CounterDistance(n, interAdCount) >= ads->interAdChance) {
        AdsCtrl::GetInstance().AdmobShowinterstitial();
        interAdCount = n;
    }
}

void GameController::UpdateGameOver() {
    if (state != GameStates::GameOver || state == stateCheck)
        return;
    PrefsCenter::AddGameOversCount(1);
    PrefsCenter::AddTotalPoints(levelScore);
    ball->ChangeState(BallStates::Dead);
    windGener->StopWind();
    if (BallCtrlType() == BallCtrlTypes::RotateAndPower)
        punchCursor->ChangeState(PunchStates::NotShown);
    stateCheck = state;
}

void GameController::RestartState() {
    ++runCount;
    holeCompleted = false;
    state = GameStates::WaitingToStart;
    ball->ChangeState(BallStates::Start);
    menuHandler->ChangeState(MenuStates::InGameStart);
    if (BallCtrlType() == BallCtrlTypes::RotateAndPower)
        punchCursor->ChangeState(PunchStates::NotShown);
}

void GameController::RestartGame() {
    // A game over not yet booked (a restart in its own frame) is booked with its run's score.
    UpdateGameOver();
    levelScore = 1;
    levelManager->RestartNewGame();
    RestartState();
    // The glide to the old run's next hole is over: the new run starts where the camera jumps.
    cameraCtrl->StopGlide();
    cameraCtrl->SetToCurrentLevel();
}

void GameController::RestartLevel(bool isReActiveCoin) {
    UpdateGameOver();
    levelManager->RestartLevel(levelManager->CurrentLevel(), isReActiveCoin);
    RestartState();
    // Replayed during a glide (debug triggers can): frame the hole and report no arrival.
    if (cameraCtrl->IsGliding()) {
        cameraCtrl->StopGlide();
        cameraCtrl->SetToCurrentLevel();
    }
}

void GameController::TestRestartLevel() {
    RestartLevel(true);
}

void GameController::TestGameOver() {
    SetGameOver();
    menuHandler->ChangeState(MenuStates::GameOver);
}

void GameController::GameOverWithGift() {
    PrefsCenter::SetGiftCount(SaturatingSubtract(PrefsCenter::GameOversCount(), 100));
    SetGameOver();
    menuHandler->ChangeState(MenuStates::GameOver, engine::ExtraArgs(true));
}

void GameController::GameOverWithVideo() {
    PrefsCenter::SetRewVideoCount(SaturatingSubtract(PrefsCenter::GameOversCount(), 100));
    SetGameOver();
    menuHandler->ChangeState(MenuStates::GameOver, engine::ExtraArgs(true));
}

}  // namespace Vantry
