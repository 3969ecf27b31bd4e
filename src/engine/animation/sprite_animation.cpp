/*
 * Copies the current frame of an Animator to the SpriteRenderer beside it, using the frame name as
 * a texture name. The animator's listener and onEnable() both lead to show(), which reads the
 * frame back from the animator instead of keeping its own copy.
 */
#include "engine/animation/sprite_animation.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_object.h"

namespace engine {

void SpriteAnimation::awake() {
    Animator* animator = object()->getComponent<Animator>();
    if (!animator || !object()->getComponent<SpriteRenderer>()) {
        Log::error("SpriteAnimation on '" + object()->name() +
                   "' needs an Animator and a SpriteRenderer on the same object");
        return;
    }
    // Held weakly: the animator may outlive this component.
    std::weak_ptr<Component> self = weak_from_this();
    animator->setOnFrameChanged([self](int) {
        if (auto alive = std::static_pointer_cast<SpriteAnimation>(self.lock()))
            alive->show();
    });
}

void SpriteAnimation::onEnable() {
    // Catches up on a frame chosen before the listener was set or while this component was
    // inactive, when show() ignores changes.
    show();
}

void SpriteAnimation::onDestroy() {
    if (object())
        if (Animator* animator = object()->getComponent<Animator>())
            animator->setOnFrameChanged({});
}

void SpriteAnimation::show() {
    if (!object() || !isActiveAndEnabled())
        return;
    Animator* animator = object()->getComponent<Animator>();
    SpriteRenderer* renderer = object()->getComponent<SpriteRenderer>();
    if (!animator || !renderer || animator->currentFrameIndex() < 0)
        return;
    if (const Sprite* sprite = spriteFor(animator->currentFrameName()))
        renderer->setSprite(*sprite);
}

const Sprite* SpriteAnimation::spriteFor(const std::string& frameName) {
    auto it = sprites_.find(frameName);
    if (it != sprites_.end())
        return it->second.valid() ? &it->second : nullptr;
    Sprite sprite;
    if (resources_)
        if (auto texture = resources_->load<Texture>(frameName))
            sprite = texture->sprite();
    // Failures are stored as well, so a missing texture is looked up once and not on each showing.
    // This also holds for names asked for while resources_ is null, so it must be set before the
    // first frame is shown.
    auto inserted = sprites_.emplace(frameName, std::move(sprite)).first;
    return inserted->second.valid() ? &inserted->second : nullptr;
}

}  // namespace engine
