/*
 * Resets the ball for the next strike in one pass, with no work per frame. The body is stilled and
 * the trail emptied before the ball is moved, so both are off during the jump to the tee. The tee
 * comes from whichever level is current when Start runs.
 */
#include "game/ball/ball_state_start.h"

#include <utility>

#include "engine/core/log.h"
#include "game/ball/ball.h"
#include "game/course/level.h"
#include "game/course/levels_manager.h"
#include "game/util/extension_methods.h"

namespace Vantry {

BallStateStart::BallStateStart(std::shared_ptr<Ball> ballHost,
                               std::shared_ptr<LevelsManager> levels)
    : BallState(ballHost.get()), levelsManager(std::move(levels)) {}

void BallStateStart::Start() {
    if (engine::Rigidbody* body = ball->RigidBall()) {
        body->setSimulated(false);
        body->setVelocity({0.0f, 0.0f});
        body->setAngularVelocity(0.0f);
    }
    if (TrailMaker* trail = ball->Trails()) {
        trail->emit = false;
        trail->Clear();
    }
    ball->SetActive(true);

    engine::Transform* trans = ball->TransBall();
    std::shared_ptr<LevelsManager> levels = levelsManager.lock();
    // An expired manager or a missing level gives null: the ball then stays where it is, but the
    // other resets still run.
    const Level* level = levels ? levels->CurrentLevel().get() : nullptr;
    if (level == nullptr) {
        engine::Log::error("CurrentLevel is NULL");
    } else if (trans != nullptr) {
        engine::Vec3 tee = level->BallPos();
        // Raises the ball by half its radius: tee.y 1.0 and radius 0.4 give 1.2.
        ExtensionMethods::SetPos2D(*trans, tee.x, tee.y + ball->Radius() * 0.5f);
    }
    if (engine::Transform* overlap = ball->SceneSettings()->BallOverlap())
        overlap->setPosition(ball->Position());
    // Undoes the mute of the shot-timer and tutorial close buttons.
    if (engine::AudioSource* source = ball->AuSource())
        source->setVolume(1.0f);
}

}  // namespace Vantry
