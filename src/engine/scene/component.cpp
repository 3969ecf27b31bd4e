/*
 * Answers a component's questions through its object and has that object refresh when the enabled
 * flag changes.
 */
#include "engine/scene/component.h"

#include "engine/scene/scene_object.h"

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ != nullptr && object_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    // While detached, only the flag changes.
    if (object_)
        object_->refreshLive();
}

}  // namespace engine
