/*
 * Resolves a reference to the object or component it points at, and re-points it, choosing at
 * compile time between T being SceneObject and T being a component type. referencedObject() and
 * componentIndex() describe a target as an owner plus a slot, and bind() turns such a pair back
 * into a target, which is what cloning uses to re-point copied references. Index -1 means the
 * object itself, or no match.
 */
#pragma once

// Member definitions of Ref<T>; they need SceneObject complete, so scene_object.h includes this.
#include <type_traits>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace engine {

// A component is usable only while attached to an object that is not destroyed; after
// removeComponent() its owner is null, so it fails here even if something still holds it.
template <class T>
bool Ref<T>::usable(T* target) {
    if (target == nullptr)
        return false;
    if constexpr (std::is_same_v<T, SceneObject>) {
        return !target->destroyed();
    } else {
        return target->object() != nullptr && !target->object()->destroyed();
    }
}

template <class T>
SceneObject* Ref<T>::referencedObject() const {
    T* target = get();
    if constexpr (std::is_same_v<T, SceneObject>) {
        return target;
    } else {
        return target ? target->object() : nullptr;
    }
}

template <class T>
int Ref<T>::componentIndex() const {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return -1;
    } else {
        T* target = get();
        if (!target)
            return -1;
        const auto& list = target->object()->components();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == static_cast<const Component*>(target))
                return static_cast<int>(i);
        return -1;
    }
}

template <class T>
bool Ref<T>::bind(SceneObject* object, int componentIndex) {
    // Dropped first, so a failed bind leaves the reference empty instead of on its old target.
    target_.reset();
    if (object == nullptr)
        return false;
    if constexpr (std::is_same_v<T, SceneObject>) {
        target_ = object->shared_from_this();
        return true;
    } else {
        const auto& list = object->components();
        if (componentIndex < 0 || static_cast<std::size_t>(componentIndex) >= list.size())
            return false;
        // A valid index is not enough: if that slot holds another component type, the cast gives
        // null and the result is false.
        auto typed = std::dynamic_pointer_cast<T>(list[static_cast<std::size_t>(componentIndex)]);
        target_ = typed;
        return typed != nullptr;
    }
}

template <class T>
bool Ref<T>::bindFirst(SceneObject* object) {
    target_.reset();
    if (object == nullptr)
        return false;
    if constexpr (std::is_same_v<T, SceneObject>) {
        target_ = object->shared_from_this();
        return true;
    } else {
        auto typed = object->getShared<T>();
        target_ = typed;
        return typed != nullptr;
    }
}

}  // namespace engine
