#pragma once

#include <memory>

namespace engine {

class SceneObject;
class Component;

// A field that points at an object or a component of the scene. It holds its target weakly,
// so a destroyed target reads as empty instead of dangling. Fields of this kind are what
// copying a subtree re-points at the copies and what the prefab loader wires by id.
class RefBase {
  public:
    virtual ~RefBase() = default;
    // The object referred to: the target itself, or the object that holds the target component.
    virtual SceneObject* referencedObject() const = 0;
    // Position of the target among its object's components; -1 for an object reference.
    virtual int componentIndex() const = 0;
    // Points at `object` (componentIndex < 0) or at its component of that index. Returns false
    // (and stays empty) when the target does not have the referenced type.
    virtual bool bind(SceneObject* object, int componentIndex) = 0;
    // Points at the first component of the referenced type on `object` (or the object itself).
    virtual bool bindFirst(SceneObject* object) = 0;
    virtual void reset() = 0;
};

template <class T>
class Ref final : public RefBase {
  public:
    Ref() = default;
    Ref(const std::shared_ptr<T>& target)
        : target_(target) {}  // NOLINT: refs are assigned from targets

    Ref& operator=(const std::shared_ptr<T>& target) {
        target_ = target;
        return *this;
    }
    T* get() const {
        std::shared_ptr<T> locked = target_.lock();
        return usable(locked.get()) ? locked.get() : nullptr;
    }
    std::shared_ptr<T> lock() const {
        std::shared_ptr<T> locked = target_.lock();
        return usable(locked.get()) ? locked : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    SceneObject* referencedObject() const override;
    int componentIndex() const override;
    bool bind(SceneObject* object, int componentIndex) override;
    bool bindFirst(SceneObject* object) override;
    void reset() override { target_.reset(); }

  private:
    static bool usable(T* target);
    std::weak_ptr<T> target_;
};

}  // namespace engine
