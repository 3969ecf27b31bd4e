/*
 * Runs one flight of the ball and applies the rules of what it touches. Start readies the trail
 * and body, launches by aim or by a given velocity, and starts a routine that forgets early ground
 * contact. After that the contact methods pick a rule by the other object's name. isGroundTouch
 * links them: Land sets it, and it decides the completion sound and whether a flag hit pays the
 * bonus. Update feeds Land with the time since the last landing and the last velocity measured
 * between contacts.
 */
#include "game/ball/ball_state_punched.h"

#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/tween/tween_runner.h"
#include "game/ball/ball.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/level.h"
#include "game/course/levels_manager.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"
#include "game/flow/game_event.h"
#include "game/services/prefs_center.h"
#include "game/util/extension_methods.h"
#include "game/util/tools.h"

namespace Vantry {

namespace {

// compare stops at the end of the text, so a text shorter than the prefix just doesn't match.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// The returned values are dropped on purpose; calling the getters is the whole work. A sound or
// material added to Settings has to be listed here to be covered as well.
void BallStatePunched::Settings::Preload() const {
    for (const AudioClipHolder* holder :
         {&punchSound, &fallSound, &flagSound, &chipInSound, &holeInOne, &coinSound})
        holder->Sound();
    matCoinsExtra.get();
    ballMatInHole.get();
}

engine::Transform* BallStatePunched::SceneObjSettings::ExtraCoinsTrans() const {
    engine::SceneObject* o = extraCoins.get();
    return o ? &o->transform() : nullptr;
}

BallStatePunched::BallStatePunched(
    std::shared_ptr<Settings> punchedSettings,
    std::shared_ptr<SceneObjSettings> punchedSceneSettings, std::shared_ptr<Ball> ballHost,
    std::shared_ptr<PunchCursor> cursor, std::shared_ptr<LevelsManager> levels,
    std::shared_ptr<AsyncProcessor> processor, std::shared_ptr<AudioPlayer> player,
    std::shared_ptr<WindSpeedGenerator> wind, std::shared_ptr<engine::TweenRunner> tweenRunner,
    BallCtrlTypes ctrlType, float velX, float velY)
    : BallState(ballHost.get()),
      settings(std::move(punchedSettings)),
      sceneSettings(std::move(punchedSceneSettings)),
      punchCursor(std::move(cursor)),
      levelsManager(std::move(levels)),
      asyncProcessor(std::move(processor)),
      audioPlayer(std::move(player)),
      windSpeedGenerator(std::move(wind)),
      tweens(std::move(tweenRunner)),
      ballCtrlType(ctrlType),
      punchVel(velX, velY) {
    // Start and the contact methods use both records without a check, so a missing one becomes a
    // default record.
    if (!settings)
        settings = std::make_shared<Settings>();
    if (!sceneSettings)
        sceneSettings = std::make_shared<SceneObjSettings>();
    // Room for eight colliders up front, so the query in FeelWind rarely has to allocate during
    // contacts.
    touching.reserve(8);
}

void BallStatePunched::Start() {
    // Starting at the full interval lets the first landing be heard; starting at zero would mute
    // landings for the first BallSoundFrequency seconds.
    timeNoFallSound = settings->BallSoundFrequency();
    if (engine::Transform* label = sceneSettings->ExtraCoinsTrans())
        label->object().setActive(false);
    canMeasure = true;
    isGroundTouch = false;

    engine::Transform* ballTrans = ball->TransBall();
    // An earlier flight or the lost-ball state may have left the trail detached in the world. It
    // is parented first, because the local position counts from the parent, and cleared before it
    // emits, so no line is drawn from its old place.
    if (TrailMaker* trail = ball->Trails(); trail && ballTrans) {
        trail->object()->setParent(&ballTrans->object(), true);
        trail->object()->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
        trail->Clear();
        trail->emit = true;
    }
    // Going out of bounds switches the simulation off, so it has to come back on before the
    // launch.
    if (engine::Rigidbody* body = ball->RigidBall())
        body->setSimulated(true);

    Launch();
    Play(settings->PunchSound());

    // The routine shares ownership, so this object lives until the wait ends even if it is
    // replaced sooner; by then the routine touches only its own flag. shared_from_this needs an
    // object already owned by a shared_ptr, which is why this can't move to the constructor.
    if (asyncProcessor) {
        asyncProcessor->Run(WaitAndGround(
            std::static_pointer_cast<BallStatePunched>(shared_from_this()), kIgnoreGroundSeconds));
    } else {
        engine::Log::error("BallStatePunched: no AsyncProcessor");
    }
}

void BallStatePunched::Launch() {
    engine::Rigidbody* body = ball->RigidBall();
    engine::Transform* ballTrans = ball->TransBall();
    if (!body || !ballTrans) {
        engine::Log::error("BallStatePunched: the ball has no rigid body or object to launch");
        return;
    }
    switch (ballCtrlType) {
        case BallCtrlTypes::RotateAndPower: {
            engine::Transform* tip = punchCursor ? punchCursor->LastCursotDot() : nullptr;
            if (!tip) {
                engine::Log::error("BallStatePunched: the aim cursor has no last dot");
                return;
            }
            engine::Vec3 ballPos = ballTrans->position();
            engine::Vec3 tipPos = tip->position();
            // With the ball at (1, 1) and the tip at (4, 5) the difference (3, 4) normalizes to
            // (0.6, 0.8), and the ball is turned to about 53 degrees.
            engine::Vec2 dir =
                engine::Vec2{tipPos.x - ballPos.x, tipPos.y - ballPos.y}.normalized();
            ballTrans->setRotation(engine::Quat::fromZ(std::atan2(dir.y, dir.x) * kRadToDeg));
            body->setLinearDrag(settings->LinearDrug());
            // Read after the rotation, when the ball's local x axis points at the tip. With
            // PunchForce 10 and a power of 0.5 the strength is 5, so the direction (0.6, 0.8)
            // gives the impulse (3, 4).
            engine::Vec3 right = ballTrans->right();
            float strength = settings->PunchForce() * static_cast<float>(punchCursor->PowerCoeff());
            body->addImpulse(engine::Vec2{right.x, right.y} * strength);
            // The wind pushes along x only, and the sign of the wind speed gives the side: force 2
            // and speed -3 make (-6, 0).
            if (windSpeedGenerator)
                windPush = {
                    settings->WindForce() * static_cast<float>(windSpeedGenerator->CurrWindSpeed()),
                    0.0f};
            // The ball may still rest on something here; then the wind waits for a later contact
            // change to switch it on.
            FeelWind();
            break;
        }
        case BallCtrlTypes::Pull:
            // The velocity comes ready-made from the constructor, so neither the cursor, the punch
            // force nor the wind generator takes part.
            body->setVelocity(punchVel);
            body->setLinearDrag(0.0f);
            body->setKinematic(false);
            break;
        default:
            break;
    }
}

void BallStatePunched::Update() {
    timeNoFallSound += engine::Time::delta();
    // CollisionEntered turns measuring off, so lastVelocity keeps the speed of the approach, by
    // which Land judges the impact.
    if (canMeasure) {
        if (engine::Rigidbody* body = ball->RigidBall())
            lastVelocity = body->velocity();
    }
}

void BallStatePunched::Stop() {
    isGroundTouch = false;
    // The force is set on the body, which outlives this state; left in place, it would go on
    // pushing the ball afterwards.
    if (engine::Rigidbody* body = ball->RigidBall(); body && windPush != engine::Vec2{})
        body->setConstantForce({});
}

// Sets the wind force anew from what the ball touches now: full wind in the air, none while it is
// on something solid.
void BallStatePunched::FeelWind() {
    engine::Rigidbody* body = ball->RigidBall();
    if (!body || windPush == engine::Vec2{})
        return;
    // Asking for all touching colliders, instead of counting enters and exits, keeps the wind off
    // when the ball leaves one collider but still rests on another. Triggers such as coins don't
    // count as support.
    body->touchingColliders(touching);
    bool onSomething = false;
    for (const engine::Collider* other : touching)
        onSomething |= !other->isTrigger();
    body->setConstantForce(onSomething ? engine::Vec2{} : windPush);
}

void BallStatePunched::TriggerEntered(engine::Collider& other) {
    engine::SceneObject* otherObj = other.object();
    if (otherObj == nullptr)
        return;
    // The name alone picks the rule, tried in the order hole, bounds, coin. An empty name can't
    // match a bound, even when the bound's name in the settings is empty too.
    const std::string& name = otherObj->name();
    if (name == STR_LVL_COMPLETE_COLL) {
        Play(isGroundTouch ? settings->HoleInOneSound() : settings->ChipInSound());
        // The game controller replaces this state inside the call; the rule ends on this object.
        GameEvent::OnLevelComplete.invoke(isGroundTouch);
        // Detached with its world placement kept, so the drawn path doesn't follow the ball object
        // when that is moved.
        if (TrailMaker* trail = ball->Trails()) {
            trail->emit = false;
            trail->object()->setParent(nullptr, true);
        }
    } else if (!name.empty() &&
               (name == settings->NameBoundLeft() || name == settings->NameBoundRight())) {
        // Switched off before the listeners run, so they deal with a ball that physics no longer
        // moves.
        if (engine::Rigidbody* body = ball->RigidBall())
            body->setSimulated(false);
        GameEvent::OnOutOfBounds.invoke();
    } else if (startsWith(name, STR_COIN)) {
        PickCoin(other);
    }
    PutBallInHoleMaterial();
}

void BallStatePunched::PickCoin(engine::Collider& other) {
    engine::SceneObject* coinObj = other.object();
    // Hidden before the lookup, so the coin is gone from the scene whether or not the level knows
    // it.
    coinObj->setActive(false);
    const Level* level = CurrentLevel();
    if (level != nullptr) {
        for (const Level::Coin& coin : level->Coins()) {
            // Compared by the address of the transform, not by name, so coins with equal names
            // still pay their own value.
            if (coin.CoinTrans() == &coinObj->transform()) {
                // Every balance on screen follows through PrefsCenter::OnCoinsChanged.
                PrefsCenter::AddCoins(coin.Value());
                Play(settings->CoinSound());
                return;
            }
        }
    }
    // Reached without a current level, or when the object is named like a coin but isn't in the
    // level's list; nothing is paid.
    engine::Log::error("Don't find a coin");
}

void BallStatePunched::CollisionEntered(const engine::Collision& contact) {
    // Measuring and wind are updated before the null check, because they matter even when the
    // other object can't be reached.
    canMeasure = false;
    FeelWind();
    engine::SceneObject* otherObj = contact.object.get();
    if (otherObj == nullptr)
        return;
    const std::string& name = otherObj->name();
    // The flag is tested first, so an object whose name holds both the flag and a ground text
    // takes only this branch.
    if (contains(name, STR_FLAG)) {
        PutBallInHoleMaterial();
        Play(settings->FlagSound());
        // Replaces whatever speed the hit left, so each flag hit goes on with the same velocity.
        if (engine::Rigidbody* body = ball->RigidBall())
            body->setVelocity(kFlagDropVelocity);
        if (TrailMaker* trail = ball->Trails())
            trail->emit = false;
        // A disabled flag also tells Land that the flag is down. Ground contact after this hit
        // then no longer sets isGroundTouch, so a ball that hit the flag from the air still
        // completes the hole as untouched.
        const Level* level = CurrentLevel();
        if (level && level->Flag())
            level->Flag()->setEnabled(false);
        if (!isGroundTouch)
            ExtraCoinsEarn();
    } else if (contains(name, STR_UP) || contains(name, STR_GROUND)) {
        Land();
    }
}

void BallStatePunched::Land() {
    const Level* level = CurrentLevel();
    if (level != nullptr) {
        engine::Vec3 tee = level->BallPos();
        engine::Vec3 pos = ball->Position();
        // Either speed is enough. With LessYVel -2 and BiggerXVel 3, a velocity of (1, -4) counts
        // as fast through its fall and (5, 0) through its run, while (1, -1) is too slow.
        bool fastEnough = lastVelocity.y < settings->LessYVel() ||
                          std::fabs(lastVelocity.x) > settings->BiggerXVel();
        // The sound also needs a pause since the last landing and a ball far enough to the right
        // of the tee, so settling at the start stays silent.
        if (timeNoFallSound >= settings->BallSoundFrequency() && fastEnough &&
            pos.x > tee.x + kSilentTeeDistance) {
            Play(settings->FallSound());
        }
        // A hole without a flag counts as a flag still up.
        bool flagUp = level->Flag() == nullptr || level->Flag()->enabled();
        // 1e-10 is a squared length, so a ball within 0.00001 units of the tee hasn't left it and
        // the contact doesn't count.
        if ((pos - tee).lengthSquared() >= 1e-10f && flagUp)
            isGroundTouch = true;
    }
    // Reset by silent landings too: with an interval of 0.5 seconds, a series of bounces 0.2
    // seconds apart is heard once at most.
    timeNoFallSound = 0.0f;
}

void BallStatePunched::CollisionExited(const engine::Collision&) {
    canMeasure = true;
    FeelWind();
}

// Shows the bonus label rising and fading at the flag, then pays the coins. The parts of the show
// are optional one by one; the payment doesn't depend on them.
void BallStatePunched::ExtraCoinsEarn() {
    const Level* level = CurrentLevel();
    engine::BoxCollider* flag = level ? level->Flag() : nullptr;
    engine::Transform* label = sceneSettings->ExtraCoinsTrans();
    engine::TextMesh* text = sceneSettings->TxtCoinsExtraAdd();
    if (flag && label) {
        label->object().setActive(true);
        if (text) {
            text->setText(STR_PLUS + std::to_string(ball->CoinsChipIn()));
            // The fade below ends at alpha 0, so a label used before has to be made opaque again;
            // the same goes for the material.
            text->setColor(Tools::SetAlpha(text->color(), 1.0f));
        }
        const std::shared_ptr<engine::Material>& mat = settings->MatCoinsExtra();
        if (mat)
            mat->setColor(engine::Color::white());

        engine::Transform& flagTrans = flag->transform();
        engine::Vec3 flagPos = flagTrans.position();
        // Half the flag's scale above its centre: a flag at y 2 with scale 3 puts the label at
        // 3.5.
        ExtensionMethods::SetPos2D(*label, flagPos.x, flagPos.y + flagTrans.localScale().y * 0.5f);
        if (asyncProcessor) {
            // The target is the current colour with alpha 0, so only the opacity changes. The
            // fades and the move share one duration and end together.
            if (mat)
                asyncProcessor->Run(
                    Tools::ChangeColor(mat, Tools::SetAlpha(mat->color(), 0.0f), kBonusSeconds));
            if (text)
                asyncProcessor->Run(
                    Tools::ChangeColor(*text, Tools::SetAlpha(text->color(), 0.0f), kBonusSeconds));
        }
        if (tweens) {
            // The end height counts from the flag's position, not from the label's starting point
            // at the top.
            tweens->moveTo(label->object(), {flagPos.x, flagPos.y + kBonusRise, flagPos.z},
                           kBonusSeconds);
        }
    } else {
        engine::Log::error("BallStatePunched: no flag or no bonus label to show the chip-in");
    }
    // Outside the branches above, so a missing flag or label costs the player only the animation.
    PrefsCenter::AddCoins(ball->CoinsChipIn());
}

void BallStatePunched::Play(const AudioClipHolder& clip) const {
    if (audioPlayer)
        audioPlayer->Play(ball->AuSource(), clip);
}

void BallStatePunched::PutBallInHoleMaterial() const {
    engine::Collider* collider = ball->ColliderBall();
    const std::shared_ptr<engine::PhysicsMaterial>& inHole = settings->BallMatInHole();
    // Without an authored material the ball keeps its own rather than the engine's default.
    if (collider && inHole)
        collider->setMaterial(inHole);
}

// Logs the missing level itself, so callers only test for null. The result is a plain pointer that
// owns nothing, so use it within the calling method and don't store it.
const Level* BallStatePunched::CurrentLevel() const {
    std::shared_ptr<LevelsManager> levels = levelsManager.lock();
    const Level* level = levels ? levels->CurrentLevel().get() : nullptr;
    if (level == nullptr)
        engine::Log::error("CurrentLevel is NULL");
    return level;
}

// `self` is taken by value so that the coroutine keeps its own reference across the wait; a
// reference parameter could dangle by then.
engine::Routine BallStatePunched::WaitAndGround(std::shared_ptr<BallStatePunched> self,
                                                float waitTime) {
    co_await engine::WaitSeconds{waitTime};
    // With a wait of 0.2 seconds, a ground contact at 0.1 is forgotten here while one at 0.3
    // stays.
    self->isGroundTouch = false;
}

}  // namespace Vantry
