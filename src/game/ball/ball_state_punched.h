#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/physics/physics_material.h"
#include "engine/render/material.h"
#include "engine/render/text_mesh.h"
#include "engine/resources/resource_ref.h"
#include "engine/routines/routine.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/ball/ball_state.h"
#include "game/ball/ball_states.h"
#include "game/flow/audio_clip_holder.h"

namespace engine {
class TweenRunner;
}

namespace Vantry {

class AsyncProcessor;
class AudioPlayer;
class Level;
class LevelsManager;
class PunchCursor;
class WindSpeedGenerator;

// The ball from the strike until the shot is decided: launches it, samples its velocity and
// turns what it touches into outcomes (a coin, the flag with its chip-in bonus, a landing with
// its sound, the cup, a side boundary). The game controller leaves this state on
// GameEvent::OnLevelComplete and GameEvent::OnOutOfBounds.
class BallStatePunched final : public BallState {
  public:
    class Settings {
      public:
        float PunchForce() const { return punchForce; }
        float LinearDrug() const { return linearDrug; }
        const AudioClipHolder& PunchSound() const { return punchSound; }
        const AudioClipHolder& FallSound() const { return fallSound; }
        float LessYVel() const { return lessYVel; }
        float BiggerXVel() const { return biggerXVel; }
        float BallSoundFrequency() const { return soundFrequency; }
        const AudioClipHolder& FlagSound() const { return flagSound; }
        const AudioClipHolder& ChipInSound() const { return chipInSound; }
        const AudioClipHolder& HoleInOneSound() const { return holeInOne; }
        const AudioClipHolder& CoinSound() const { return coinSound; }
        // Loads the named sounds and materials now, so that no shot waits on a file (or
        // allocates) the first time it lands, scores or drops.
        void Preload() const;
        const std::shared_ptr<engine::Material>& MatCoinsExtra() const {
            return matCoinsExtra.get();
        }
        const std::shared_ptr<engine::PhysicsMaterial>& BallMatInHole() const {
            return ballMatInHole.get();
        }
        const std::string& NameBoundRight() const { return nameBoundRight; }
        const std::string& NameBoundLeft() const { return nameBoundLeft; }
        // Newtons on an aim-and-power ball in the air per m/s of wind, along +x for a positive
        // wind (a pull throw gets the wind as a velocity addend instead).
        float WindForce() const { return windForce; }

        template <class V>
        void visitFields(V& v) {
            v.field("punchForce", punchForce);
            v.field("linearDrug", linearDrug);
            v.field("punchSound", punchSound);
            v.field("fallSound", fallSound);
            v.field("lessYVel", lessYVel);
            v.field("biggerXVel", biggerXVel);
            v.field("soundFrequency", soundFrequency);
            v.field("flagSound", flagSound);
            v.field("chipInSound", chipInSound);
            v.field("holeInOne", holeInOne);
            v.field("coinSound", coinSound);
            v.field("matCoinsExtra", matCoinsExtra);
            v.field("ballMatInHole", ballMatInHole);
            v.field("nameBoundRight", nameBoundRight);
            v.field("nameBoundLeft", nameBoundLeft);
            v.field("windForce", windForce);
        }

      private:
        float punchForce = 0.0f;
        float linearDrug = 0.4f;
        AudioClipHolder punchSound;
        AudioClipHolder fallSound;
        float lessYVel = 0.0f;
        float biggerXVel = 0.0f;
        float soundFrequency = 0.0f;
        AudioClipHolder flagSound;
        AudioClipHolder chipInSound;
        AudioClipHolder holeInOne;
        AudioClipHolder coinSound;
        engine::ResourceRef<engine::Material> matCoinsExtra;
        engine::ResourceRef<engine::PhysicsMaterial> ballMatInHole;
        std::string nameBoundRight;
        std::string nameBoundLeft;
        float windForce = 0.0f;
    };

    // The chip-in bonus label.
    class SceneObjSettings {
      public:
        engine::Transform* ExtraCoinsTrans() const;
        engine::TextMesh* TxtCoinsExtraAdd() const { return txtCoinsExtraAdd.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("extraCoins", extraCoins);
            v.field("txtCoinsExtraAdd", txtCoinsExtraAdd);
        }

      private:
        engine::Ref<engine::SceneObject> extraCoins;
        engine::Ref<engine::TextMesh> txtCoinsExtraAdd;
    };

    // Object names the contact rules look for.
    static inline const std::string STR_LVL_COMPLETE_COLL = "LevelCompleteCollider";
    static inline const std::string STR_COIN = "Coin";
    static inline const std::string STR_FLAG = "Flag";
    static inline const std::string STR_UP = "Up";
    static inline const std::string STR_GROUND = "Ground";
    static inline const std::string STR_PLUS = "+";

    // Degrees per radian, as the launch turns the ball.
    static constexpr float kRadToDeg = 57.29578f;
    // The contact with the tee at the strike is over by then.
    static constexpr float kIgnoreGroundSeconds = 0.02f;
    // A landing this close to the right of the tee makes no sound.
    static constexpr float kSilentTeeDistance = 0.5f;
    // Velocity after a flag hit: the ball drops almost straight down beside the flag.
    static constexpr engine::Vec2 kFlagDropVelocity{-0.1f, -0.1f};
    static constexpr float kBonusSeconds = 1.0f;
    static constexpr float kBonusRise = 2.0f;

    BallStatePunched(std::shared_ptr<Settings> settings,
                     std::shared_ptr<SceneObjSettings> sceneSettings,
                     std::shared_ptr<Ball> ballHost, std::shared_ptr<PunchCursor> punchCursor,
                     std::shared_ptr<LevelsManager> levelsManager,
                     std::shared_ptr<AsyncProcessor> asyncProcessor,
                     std::shared_ptr<AudioPlayer> audioPlayer,
                     std::shared_ptr<WindSpeedGenerator> windSpeedGenerator,
                     std::shared_ptr<engine::TweenRunner> tweens,
                     BallCtrlTypes ballCtrlType = BallCtrlTypes::RotateAndPower, float velX = 0.0f,
                     float velY = 0.0f);

    void Start() override;
    void Update() override;
    void Stop() override;
    void TriggerEntered(engine::Collider& other) override;
    void CollisionEntered(const engine::Collision& contact) override;
    void CollisionExited(const engine::Collision& contact) override;

    engine::TextMesh* TxtCoinsExtra() const { return sceneSettings->TxtCoinsExtraAdd(); }

    // The flight as it stands.
    BallCtrlTypes BallCtrlType() const { return ballCtrlType; }
    engine::Vec2 PunchVel() const { return punchVel; }
    bool IsGroundTouch() const { return isGroundTouch; }
    engine::Vec2 LastVelocity() const { return lastVelocity; }
    bool CanMeasure() const { return canMeasure; }
    float TimeNoFallSound() const { return timeNoFallSound; }
    // The wind's push on this flight in newtons: WindForce x the hole's wind speed, along x,
    // for an aim-and-power shot; (0, 0) for a pull throw and in calm air. The ball feels it
    // while it touches nothing solid.
    engine::Vec2 WindPush() const { return windPush; }

  private:
    void Launch();
    // Puts the wind's push on the body while the ball is in the air, and takes it off while it
    // touches something solid (it rolls and rests as in calm air).
    void FeelWind();
    // The chip-in bonus: pays Ball::CoinsChipIn and shows "+N" rising from the flag.
    void ExtraCoinsEarn();
    void PickCoin(engine::Collider& other);
    void Land();
    void Play(const AudioClipHolder& clip) const;
    void PutBallInHoleMaterial() const;
    const Level* CurrentLevel() const;
    // Holds the state, so it may outlive it; then it only clears the old state's flag.
    static engine::Routine WaitAndGround(std::shared_ptr<BallStatePunched> self, float waitTime);

    std::shared_ptr<Settings> settings;
    std::shared_ptr<SceneObjSettings> sceneSettings;
    std::shared_ptr<PunchCursor> punchCursor;
    // Weak: the level manager holds the Ball, which holds this state.
    std::weak_ptr<LevelsManager> levelsManager;
    std::shared_ptr<AsyncProcessor> asyncProcessor;
    std::shared_ptr<AudioPlayer> audioPlayer;
    std::shared_ptr<WindSpeedGenerator> windSpeedGenerator;
    // Lifts the chip-in label.
    std::shared_ptr<engine::TweenRunner> tweens;

    BallCtrlTypes ballCtrlType;
    engine::Vec2 punchVel;
    bool isGroundTouch = false;
    engine::Vec2 lastVelocity{};
    bool canMeasure = true;
    float timeNoFallSound = 0.0f;
    engine::Vec2 windPush{};
    // What the body touches, refilled at each contact change (sized once per flight).
    std::vector<engine::Collider*> touching;
};

}  // namespace Vantry
