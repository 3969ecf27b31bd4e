#pragma once

#include <memory>

#include "engine/core/field_visitor.h"

namespace engine {

class SceneObject;
class Transform;

// Something attached to a scene object: behaviour, a renderer, a collider.
//
// Lifetime: components are owned by their object (shared, so that weak references and routines
// can check whether they are still there). When the object is destroyed every component gets
// onDisable() and onDestroy(); references to it read as empty at once, and object() returns
// nullptr once the object has left the tree and been released.
//
// Hooks, all called on the main thread by the frame loop (see docs/engine.md for the order):
// awake() once when attached, onEnable()/onDisable() when it starts or stops taking part,
// start() once before its first update, update()/lateUpdate() every frame and fixedUpdate()
// every physics step while the object is active in the hierarchy and the component enabled.
class Component : public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    virtual ~Component() = default;

    SceneObject* object() const { return object_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, attached, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // The type's name in prefab files.
    virtual const char* typeName() const = 0;
    // A copy for a copied subtree: same values, references still pointing at the originals
    // (the copier re-points those inside the subtree afterwards).
    virtual std::shared_ptr<Component> clone() const = 0;
    // Describes the fields that prefab files set and copying re-points.
    virtual void visitFields(FieldVisitor&) {}

    virtual void awake() {}
    virtual void start() {}
    virtual void update(float) {}
    virtual void lateUpdate(float) {}
    virtual void fixedUpdate(float) {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

  protected:
    Component(const Component& other)
        : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

  private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // between onEnable and onDisable
};

// Gives a component type its clone() through its copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
  public:
    std::shared_ptr<Component> clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
