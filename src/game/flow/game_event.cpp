/*
 * Puts the two static callback hubs back to their starting handlers and opens the debug hub to
 * input scripts by name. Registration ties GameTestEvent callbacks to named triggers; when a
 * trigger fires, it invokes its callback, and only LevelComplete passes on a value parsed from the
 * script. The callbacks are static, so their handlers outlive a single game until Reset drops
 * them.
 */
#include "game/flow/game_event.h"

#include <string>

#include "engine/app/command_hooks.h"
#include "engine/core/log.h"

namespace Vantry {

// Resets member by member: a callback added to the class needs its own line here, or its old
// handlers would still fire in the next run.
void GameEvent::Reset() {
    OnLevelComplete.reset();
    OnGameOverFromClose.reset();
    OnOutOfBounds.reset();
    OnTimeUp.reset();
    OnNewSpot.reset();
    OnRestartLevel.reset();
    OnRestartGame.reset();
}

// OnTimeUp here is a different callback from GameEvent::OnTimeUp, so clearing one hub leaves the
// other's handlers in place.
void GameTestEvent::Reset() {
    RestartLevel.reset();
    RestartNewGame.reset();
    GameOver.reset();
    GameOverWithGift.reset();
    GameOverWithVideo.reset();
    OutOfBounds.reset();
    OnTimeUp.reset();
    LevelComplete.reset();
}

namespace {

// The trigger for a callback without arguments; any argument is ignored.
void addPlain(engine::CommandHooks& hooks, const char* name, engine::Multicast<>& callback) {
    // Captures the callback by reference, so handlers added after registration are reached too;
    // the callback must outlive the hooks, which static members do.
    hooks.addTrigger(std::string("GameTestEvent.") + name,
                     [&callback](std::string_view, bool) { callback.invoke(); });
}

// Matches whole spellings exactly: "TRUE" or " 1" returns false and leaves out untouched.
bool parseFlag(std::string_view text, bool& out) {
    if (text == "true" || text == "True" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "False" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

// LevelComplete's flag: absent reads as false.
std::string levelCompleteArgProblem(std::string_view arg, bool hasArg) {
    // An empty result means the argument is acceptable; flag merely receives the parsed value and
    // is dropped. An argument that is present but empty is refused.
    bool flag = false;
    if (!hasArg || parseFlag(arg, flag))
        return {};
    return "takes true or false, not \"" + std::string(arg) + "\"";
}

}  // namespace

void RegisterGameTestEvents(engine::CommandHooks& hooks) {
    addPlain(hooks, "RestartLevel", GameTestEvent::RestartLevel);
    addPlain(hooks, "RestartNewGame", GameTestEvent::RestartNewGame);
    addPlain(hooks, "GameOver", GameTestEvent::GameOver);
    addPlain(hooks, "GameOverWithGift", GameTestEvent::GameOverWithGift);
    addPlain(hooks, "GameOverWithVideo", GameTestEvent::GameOverWithVideo);
    addPlain(hooks, "OutOfBounds", GameTestEvent::OutOfBounds);
    addPlain(hooks, "OnTimeUp", GameTestEvent::OnTimeUp);
    // Scripts are refused a bad flag when read; a caller that skipped the check gets an error
    // line and nothing fires.
    hooks.addTrigger(
        "GameTestEvent.LevelComplete",
        [](std::string_view arg, bool hasArg) {
            bool isGroundTouch = false;
            // Testing hasArg first keeps an absent argument from being parsed, so isGroundTouch
            // stays false and the event still fires.
            if (hasArg && !parseFlag(arg, isGroundTouch)) {
                engine::Log::error("GameTestEvent.LevelComplete " +
                                   levelCompleteArgProblem(arg, hasArg));
                return;
            }
            GameTestEvent::LevelComplete.invoke(isGroundTouch);
        },
        &levelCompleteArgProblem);
}

}  // namespace Vantry
