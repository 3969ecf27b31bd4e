/*
 * Runs the aim arrow as a small state machine and keeps what its states share: the dot list and
 * the power step. Initialize must come first, as it gathers the dots and enters the first state;
 * from then on each Tick goes to the current state. ChangeState is the single place where states
 * are swapped.
 */
#include "game/ball/punch_cursor.h"

#include <utility>

#include "engine/core/log.h"
#include "game/ball/punch_state.h"
#include "game/ball/punch_state_factory.h"

namespace Vantry {

engine::Transform* PunchCursor::SceneObjSettings::PunchDirHolder() const {
    engine::SceneObject* arrow = punchDirHolder.get();
    return arrow ? &arrow->transform() : nullptr;
}

PunchCursor::PunchCursor(std::shared_ptr<SceneObjSettings> scSettingsIn,
                         std::shared_ptr<Settings> settingsIn,
                         std::shared_ptr<PunchStateFactory> stateFactoryIn)
    : scSettings(std::move(scSettingsIn)),
      settings(std::move(settingsIn)),
      stateFactory(std::move(stateFactoryIn)) {}

PunchCursor::~PunchCursor() = default;

void PunchCursor::Initialize() {
    cursorDots.clear();
    engine::Transform* arrow = PunchDirHolder();
    if (!arrow) {
        engine::Log::error("PunchCursor: punchDirHolder is not set; the aim arrow has no dots");
    } else if (arrow->object().childCount() == 0) {
        engine::Log::error("PunchCursor: the aim arrow '" + arrow->object().name() +
                           "' has no child holding the dots");
    } else {
        for (const auto& dot : arrow->object().child(0)->children()) {
            std::shared_ptr<engine::SpriteRenderer> sprite =
                dot->getShared<engine::SpriteRenderer>();
            if (!sprite) {
                engine::Log::error("PunchCursor: dot '" + dot->name() +
                                   "' has no SpriteRenderer and is left out");
                // Dots after a skipped one move down an index: with three children and no sprite
                // on the second, two dots remain and the top power step is 2.
                continue;
            }
            cursorDots.emplace_back(sprite);
        }
    }

    // Placed before the early return below, so the cursor has a state even without an arrow or
    // dots.
    ChangeState(PunchStates::NotShown);

    if (cursorDots.empty()) {
        lastCursorDot.reset();
        if (arrow)
            engine::Log::error("PunchCursor: the aim arrow needs at least one dot");
        return;
    }
    lastCursorDot = cursorDots.back()->object()->shared_from_this();
}

void PunchCursor::Tick() {
    if (state)
        state->Update();
}

void PunchCursor::ChangeState(PunchStates newState, engine::ExtraArgs) {
    // Made first, so that a bad value leaves the current state running.
    std::shared_ptr<PunchState> made = stateFactory->Create(newState);
    if (state)
        state->Stop();
    // Both fields change before Start, so the new state already finds itself as current through
    // the cursor.
    currentState = newState;
    state = std::move(made);
    state->Start();
}

engine::Transform* PunchCursor::LastCursotDot() const {
    engine::SceneObject* tip = lastCursorDot.get();
    return tip ? &tip->transform() : nullptr;
}

}  // namespace Vantry
