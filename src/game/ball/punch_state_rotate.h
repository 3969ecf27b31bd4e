#pragma once

#include <memory>

#include "engine/di/container.h"
#include "engine/math/quat.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/ball/punch_state.h"

namespace Vantry {

class Ball;

// The arrow stands at the ball and swings between angleStart and angleEnd, easing at both
// ends: it starts at angleEnd, reaches angleStart after pi / rotateSpeed seconds and comes back
// after twice that. Stopping keeps the angle reached, which is the aim of the shot.
class PunchStateRotate final : public PunchState {
  public:
    using Factory = engine::Factory<PunchStateRotate>;

    class Settings {
      public:
        Settings() = default;
        Settings(float start, float end, float speed)
            : angleStart(start), angleEnd(end), rotateSpeed(speed) {}

        // Degrees about z.
        float AngleStart() const { return angleStart; }
        float AngleEnd() const { return angleEnd; }
        // Radians of the swing phase per second.
        float RotateSpeed() const { return rotateSpeed; }

        template <class V>
        void visitFields(V& v) {
            v.field("angleStart", angleStart);
            v.field("angleEnd", angleEnd);
            v.field("rotateSpeed", rotateSpeed);
        }

      private:
        float angleStart = 0.0f;
        float angleEnd = 0.0f;
        float rotateSpeed = 0.0f;
    };

    // The ball is held weakly: the cursor's state must not keep the ball's states alive.
    PunchStateRotate(std::shared_ptr<Settings> settings, const std::shared_ptr<Ball>& ball,
                     PunchCursor& cursor);

    void Start() override;
    void Update() override;
    void Stop() override;

  private:
    std::shared_ptr<Settings> settings;
    std::weak_ptr<Ball> ball;
    engine::Ref<engine::SceneObject> punchDirHolder;
    engine::Quat qStart;
    engine::Quat qEnd;
    bool canRotate = false;
    float startTime = 0.0f;
};

}  // namespace Vantry
