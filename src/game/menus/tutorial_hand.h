#pragma once

#include "engine/math/vec2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_image.h"

namespace Vantry {

// Poses the tutorial's hand from the Animator on its object: the chosen clip's frame names the
// hand's picture, and the clip and its time place the hand and the press ripple (a press that is
// held, a lift, a touch and pull back). The object's own rectangle is the touch point; with
// SetOnBall(true) it sits on the ball's place on the screen instead (the pull grabs the ball).
//
// Prefab fields: "hand", "ring" (UiImage children), "ball" (the ball's object), "tapPivot" and
// "pullPivot" (the touch point inside each picture, 0..1 from the bottom-left), "pullDrag" (how
// far the pull drags, in reference units).
class TutorialHand final : public engine::ComponentOf<TutorialHand> {
  public:
    static constexpr const char* kTypeName = "TutorialHand";
    const char* typeName() const override { return kTypeName; }
    void visitFields(engine::FieldVisitor& v) override;
    void onEnable() override;
    void lateUpdate(float) override { Pose(); }

    void SetOnBall(bool onBall);
    bool OnBall() const { return onBall; }

    void Pose();

  private:
    void FollowBall();

    engine::Ref<engine::UiImage> hand;
    engine::Ref<engine::UiImage> ring;
    engine::Ref<engine::SceneObject> ball;
    engine::Vec2 tapPivot{0.4375f, 0.9375f};
    engine::Vec2 pullPivot{0.48f, 0.64f};
    engine::Vec2 pullDrag{-105.0f, -16.0f};
    bool onBall = false;
    bool authoredKept = false;
    engine::Vec2 authoredAnchorMin{};
    engine::Vec2 authoredAnchorMax{};
    engine::Vec2 authoredPosition{};
};

}  // namespace Vantry
