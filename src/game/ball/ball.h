#pragma once

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/di/extra_args.h"
#include "engine/di/roles.h"
#include "engine/math/quat.h"
#include "engine/math/vec3.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/ball/ball_states.h"
#include "game/trail/trail_maker.h"

namespace Vantry {

class BallState;
class BallStateFactory;

// The one golf ball: its scene objects, the answers other services need about it (position,
// rotation, radius, the chip-in bonus) and the host of its state machine. Every frame and every
// physics contact of the ball goes to the current state; the contacts arrive through the
// BallHooks callbacks, since the Ball itself is a plain service and not a scene object.
class Ball final : public engine::Initializable, public engine::Tickable {
  public:
    // The ball's scene objects, authored in the scene.
    class SceneObjSettings {
      public:
        engine::Transform* BallObj() const;
        engine::AudioSource* AuSourceBall() const { return auSourceBall.get(); }
        engine::Rigidbody* RigiBall() const { return rigiBall.get(); }
        engine::CircleCollider* ColliderBall() const { return colliderBall.get(); }
        engine::MeshRenderer* MeshRen() const { return meshRen.get(); }
        engine::CircleCollider* BallOverlapColl() const { return ballOverlapColl.get(); }
        engine::Transform* BallOverlap() const;
        TrailMaker* Trail() const { return trail.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("ballObj", ballObj);
            v.field("auSourceBall", auSourceBall);
            v.field("rigiBall", rigiBall);
            v.field("colliderBall", colliderBall);
            v.field("meshRen", meshRen);
            v.field("ballOverlapColl", ballOverlapColl);
            v.field("ballOverlap", ballOverlap);
            v.field("trail", trail);
        }

      private:
        engine::Ref<engine::SceneObject> ballObj;
        engine::Ref<engine::AudioSource> auSourceBall;
        engine::Ref<engine::Rigidbody> rigiBall;
        engine::Ref<engine::CircleCollider> colliderBall;
        engine::Ref<engine::MeshRenderer> meshRen;
        engine::Ref<engine::CircleCollider> ballOverlapColl;
        engine::Ref<engine::SceneObject> ballOverlap;
        engine::Ref<TrailMaker> trail;
    };

    // The overlap circle is this much larger than the ball's collider.
    static constexpr float kOverlapRadiusFactor = 1.4f;

    Ball(std::shared_ptr<SceneObjSettings> sceneSettings,
         std::shared_ptr<BallStateFactory> stateFactory);
    ~Ball() override;
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;

    // Takes the radius from the ball's scale, sizes the overlap circle and subscribes to the
    // BallHooks callbacks (until the Ball goes away).
    void Initialize() override;
    // The current state's Update, if there is a state.
    void Tick() override;

    // Stops the current state and starts a fresh one of the given kind, also when it is the
    // same kind. `constructorArgs` go to the new state's constructor (the flight state reads
    // the control type and the launch velocity from them). A value outside BallStates throws
    // std::invalid_argument and leaves the current state as it was.
    void ChangeState(BallStates state, engine::ExtraArgs constructorArgs = {});

    // Shows or hides the whole ball object (collider, renderer and children with it).
    void SetActive(bool isActive);
    void ClearTrail();

    const std::shared_ptr<SceneObjSettings>& SceneSettings() const { return sceneSettings; }
    const std::shared_ptr<BallStateFactory>& StateFactory() const { return stateFactory; }
    // The current state; nullptr before the first ChangeState.
    const std::shared_ptr<BallState>& State() const { return state; }

    engine::Rigidbody* RigidBall() const { return sceneSettings->RigiBall(); }
    engine::Collider* ColliderBall() const { return sceneSettings->ColliderBall(); }
    TrailMaker* Trails() const { return sceneSettings->Trail(); }
    engine::Transform* TransBall() const { return sceneSettings->BallObj(); }
    engine::AudioSource* AuSource() const { return sceneSettings->AuSourceBall(); }
    engine::MeshRenderer* MeshRen() const { return sceneSettings->MeshRen(); }

    // World position and rotation of the ball object (zero / identity without one).
    engine::Vec3 Position() const;
    void SetPosition(engine::Vec3 position);
    engine::Quat Rotation() const;
    void SetRotation(engine::Quat rotation);

    // The ball object's local scale x, taken once by Initialize.
    float Radius() const { return radius; }
    // Coins paid for a chip-in; the themes controller sets it from the applied theme.
    int CoinsChipIn() const { return coinsChipIn; }
    void SetCoinsChipIn(int coins) { coinsChipIn = coins; }

  private:
    void OnTriggerEnter2D(engine::Collider* other);
    void OnCollisionEnter2D(const engine::Collision& contact);
    void OnCollisionExit2D(const engine::Collision& contact);
    void Unsubscribe();

    std::shared_ptr<SceneObjSettings> sceneSettings;
    std::shared_ptr<BallStateFactory> stateFactory;
    std::shared_ptr<BallState> state;
    float radius = 0.0f;
    int coinsChipIn = 0;
    bool subscribed = false;
};

}  // namespace Vantry
