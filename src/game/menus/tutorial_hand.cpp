#include "game/menus/tutorial_hand.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/field_visitor.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_rect.h"

namespace Vantry {

namespace {

// The pose of one moment of a gesture, in the hand object's frame (reference units).
struct HandPose {
    engine::Vec2 offset{0.0f, 0.0f};
    float handScale = 1.0f;
    float handAlpha = 1.0f;
    float ringScale = 0.01f;
    float ringAlpha = 0.0f;
};

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// 0 at a, 1 at b, eased in and out.
float phase(float t, float a, float b) {
    const float u = clamp01((t - a) / (b - a));
    return u * u * (3.0f - 2.0f * u);
}

constexpr float kLift = 60.0f;   // how high the hand hovers before it presses
constexpr float kPressed = 0.9f; // the hand's scale while it presses

// Comes down, presses and holds; the ripple spreads from the fingertip while it holds.
HandPose hold(float t) {
    HandPose p;
    const float down = phase(t, 0.0f, 0.25f);
    p.offset = {0.0f, kLift * (1.0f - down)};
    p.handAlpha = down;
    if (t >= 0.25f) {
        const float u = clamp01((t - 0.25f) / 0.75f);
        p.handScale = kPressed;
        p.ringScale = 0.4f + 0.9f * u;
        p.ringAlpha = 0.8f * (1.0f - u);
    }
    return p;
}

// Held down, then lifts off and fades; one ripple at the moment it lets go.
HandPose release(float t) {
    HandPose p;
    const float up = phase(t, 0.25f, 0.6f);
    p.offset = {0.0f, kLift * up};
    p.handScale = kPressed + (1.0f - kPressed) * up;
    p.handAlpha = 1.0f - phase(t, 0.7f, 1.0f);
    if (t >= 0.25f && t < 0.7f) {
        const float u = (t - 0.25f) / 0.45f;
        p.ringScale = 0.6f + 0.7f * u;
        p.ringAlpha = 0.7f * (1.0f - u);
    }
    return p;
}

// Comes down on the ball, grabs it and drags back, then fades.
HandPose touchAndPull(float t, engine::Vec2 drag) {
    HandPose p;
    const float down = phase(t, 0.0f, 0.2f);
    const float pulled = phase(t, 0.3f, 0.8f);
    p.offset = {drag.x * pulled, kLift * (1.0f - down) + drag.y * pulled};
    p.handAlpha = down * (1.0f - phase(t, 0.85f, 1.0f));
    if (t >= 0.2f) {
        p.handScale = kPressed;
        const float u = clamp01((t - 0.2f) / 0.6f);
        p.ringScale = 0.5f + 0.4f * u;
        p.ringAlpha = 0.8f * (1.0f - u);
    }
    return p;
}

void setAlpha(engine::UiImage& image, float alpha) {
    engine::Color c = image.color();
    c.a = alpha;
    image.setColor(c);
}

}  // namespace

void TutorialHand::visitFields(engine::FieldVisitor& v) {
    v.field("hand", hand);
    v.field("ring", ring);
    v.field("ball", ball);
    v.field("tapPivot", tapPivot);
    v.field("pullPivot", pullPivot);
    v.field("pullDrag", pullDrag);
}

void TutorialHand::onEnable() {
    if (engine::UiRect* rect = object()->getComponent<engine::UiRect>(); rect && !authoredKept) {
        authoredAnchorMin = rect->anchorMin();
        authoredAnchorMax = rect->anchorMax();
        authoredPosition = rect->anchoredPosition();
        authoredKept = true;
    }
    Pose();
}

void TutorialHand::SetOnBall(bool on) {
    onBall = on;
    engine::UiRect* rect = object() ? object()->getComponent<engine::UiRect>() : nullptr;
    if (!rect)
        return;
    if (!authoredKept) {
        authoredAnchorMin = rect->anchorMin();
        authoredAnchorMax = rect->anchorMax();
        authoredPosition = rect->anchoredPosition();
        authoredKept = true;
    }
    if (!on) {
        rect->setAnchors(authoredAnchorMin, authoredAnchorMax);
        rect->setAnchoredPosition(authoredPosition);
    }
    Pose();
}

// Puts the touch point on the ball as the camera shows it, in the parent's frame.
void TutorialHand::FollowBall() {
    engine::SceneObject* target = ball.get();
    engine::Camera* camera = engine::Camera::main();
    engine::UiRect* rect = object()->getComponent<engine::UiRect>();
    engine::SceneObject* parent = object()->parent();
    if (!target || !camera || !rect || !parent)
        return;
    const engine::Vec2 px = camera->worldToScreen(target->transform().position());
    const engine::UiLayout frame = engine::UiRect::layoutOf(*parent);
    bool ok = false;
    const engine::Vec2 local = frame.toScreen.inverse(&ok).apply(px);
    if (!ok)
        return;
    rect->setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->setAnchoredPosition({local.x - frame.rect.x, local.y - frame.rect.y});
}

void TutorialHand::Pose() {
    engine::SceneObject* self = object();
    engine::Animator* animator = self ? self->getComponent<engine::Animator>() : nullptr;
    engine::UiImage* picture = hand.get();
    if (!animator || !picture)
        return;
    if (onBall)
        FollowBall();

    const std::string& clip = animator->currentClipName();
    const std::string& frame = animator->currentFrameName();
    if (!frame.empty() && picture->spriteName() != frame)
        picture->setSpriteName(frame);
    float t = animator->normalizedTime();
    t = t - std::floor(t);

    const bool pulling = clip == "TouchAndPull";
    HandPose pose;
    if (clip == "Hold")
        pose = hold(t);
    else if (clip == "Release")
        pose = release(t);
    else if (pulling)
        pose = touchAndPull(t, pullDrag);

    if (engine::UiRect* rect = picture->object()->getComponent<engine::UiRect>()) {
        rect->setPivot(pulling ? pullPivot : tapPivot);
        rect->setAnchoredPosition(pose.offset);
    }
    picture->object()->transform().setLocalScale({pose.handScale, pose.handScale, 1.0f});
    setAlpha(*picture, pose.handAlpha);
    if (engine::UiImage* ripple = ring.get()) {
        // The ripple stays at the touch point; a collapsed scale would leave it no layout.
        const float s = std::max(pose.ringScale, 0.01f);
        ripple->object()->transform().setLocalScale({s, s, 1.0f});
        setAlpha(*ripple, pose.ringAlpha);
    }
}

}  // namespace Vantry
