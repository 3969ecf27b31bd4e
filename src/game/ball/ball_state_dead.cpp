#include "game/ball/ball_state_dead.h"

#include <utility>

#include "engine/core/log.h"
#include "game/ball/ball.h"
#include "game/flow/async_processor.h"

namespace Vantry {

BallStateDead::BallStateDead(std::shared_ptr<Settings> deadSettings,
                             std::shared_ptr<SceneObjSettings> deadSceneSettings,
                             std::shared_ptr<AsyncProcessor> processor,
                             std::shared_ptr<Ball> ballHost)
    : BallState(ballHost.get()),
      settings(std::move(deadSettings)),
      sceneSettings(std::move(deadSceneSettings)),
      asynProc(std::move(processor)) {
    if (!settings)
        settings = std::make_shared<Settings>();
    if (!sceneSettings)
        sceneSettings = std::make_shared<SceneObjSettings>();
}

void BallStateDead::Start() {
    // The trail stays where it is in the world.
    if (TrailMaker* trail = ball->Trails()) {
        if (engine::SceneObject* trailObj = trail->object())
            trailObj->setParent(nullptr, true);
    }
    ball->SetActive(false);
    engine::Animator* hurt = sceneSettings->Hurt();
    if (hurt == nullptr) {
        engine::Log::error("BallStateDead: the hurt animator is not set");
        return;
    }
    hurt->object()->transform().setPosition(ball->Position());
    SetHurtActive(true);
    RunOwned(
        IESetBoolToAnimator(std::static_pointer_cast<BallStateDead>(shared_from_this()), true));
}

void BallStateDead::Update() {
    if (stopping || !ShowsLastPic())
        return;
    stopping = true;
    RunOwned(IEStop(std::static_pointer_cast<BallStateDead>(shared_from_this())));
}

void BallStateDead::Stop() {
    // Hiding rewinds the animator ("IsHurt" back to false, the first picture), so the next lost
    // ball plays the whole animation even when this one was cut short by a restart.
    SetHurtActive(false);
}

bool BallStateDead::ShowsLastPic() const {
    engine::Animator* hurt = sceneSettings->Hurt();
    engine::SpriteRenderer* ren = sceneSettings->HurtSpriteRen();
    const std::shared_ptr<engine::Texture>& lastPic = settings->LastPic();
    if (!hurt || !ren || !lastPic)
        return false;
    return ren->sprite().texture == lastPic && hurt->object()->activeInHierarchy();
}

void BallStateDead::SetHurtActive(bool on) {
    if (engine::Animator* hurt = sceneSettings->Hurt())
        hurt->object()->setActive(on);
}

void BallStateDead::RunOwned(engine::Routine routine) {
    if (!asynProc) {
        engine::Log::error("BallStateDead: no AsyncProcessor");
        return;
    }
    // Cancelled with the state: a restart during the animation leaves the new state alone.
    asynProc->Run(weak_from_this(), std::move(routine));
}

engine::Routine BallStateDead::IESetBoolToAnimator(std::weak_ptr<BallStateDead> self, bool isHurt) {
    co_await engine::EndOfFrame{};
    std::shared_ptr<BallStateDead> state = self.lock();
    if (!state)
        co_return;
    if (engine::Animator* hurt = state->sceneSettings->Hurt())
        hurt->setBool(_isHurt, isHurt);
}

engine::Routine BallStateDead::IEStop(std::weak_ptr<BallStateDead> self) {
    co_await engine::EndOfFrame{};
    // Held through the hand-over below, which drops the ball's own reference.
    std::shared_ptr<BallStateDead> state = self.lock();
    if (!state)
        co_return;
    if (engine::Animator* hurt = state->sceneSettings->Hurt())
        hurt->setBool(_isHurt, false);
    if (engine::SpriteRenderer* ren = state->sceneSettings->HurtSpriteRen())
        ren->setSprite(engine::Sprite{});
    state->SetHurtActive(false);
    state->ball->ChangeState(BallStates::None);
}

}  // namespace Vantry
