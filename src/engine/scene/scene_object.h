#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

// A node of the scene: a name, a tag, an active switch, a transform, components and ordered
// children. Parents own their children; objects are shared so that routines, tweens and
// references can hold them weakly and notice when they are gone.
class SceneObject : public std::enable_shared_from_this<SceneObject> {
  public:
    // Use create(); objects are always owned by a shared pointer.
    struct Token {
        explicit Token() = default;
    };
    SceneObject(Token, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // A new object outside any scene and without parent.
    static std::shared_ptr<SceneObject> create(std::string name = "Object");

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    // The object's own switch.
    bool activeSelf() const { return active_; }
    // Switched on, and so are all its parents, and not destroyed.
    bool activeInHierarchy() const;
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // --- Hierarchy ---
    SceneObject* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t index) const;
    // Moves the object under `parent` (nullptr: to the scene's top level, when it has a scene).
    // With keepWorld the world position, rotation and scale stay as they were.
    void setParent(SceneObject* parent, bool keepWorld = true);
    // Index among the parent's children.
    std::size_t siblingIndex() const;
    // A direct child by name, or a descendant by a relative path "a/b/c". nullptr if none.
    SceneObject* find(std::string_view path) const;
    bool isChildOf(const SceneObject& ancestor) const;

    // --- Components ---
    template <class T, class... Args>
    std::shared_ptr<T> addComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        attach(component, true);
        return component;
    }
    // Attaches an existing component; with wake false, awake() and onEnable() wait for wake().
    void attach(std::shared_ptr<Component> component, bool wakeNow = true);
    // Detaches a component (it gets onDisable and onDestroy).
    void removeComponent(Component& component);
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    std::shared_ptr<T> getShared() const {
        for (const auto& c : components_)
            if (auto t = std::dynamic_pointer_cast<T>(c))
                return t;
        return nullptr;
    }
    // On the object or its descendants, depth first; inactive ones only with includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (T* t = getComponent<T>())
            return t;
        for (const auto& c : children_)
            if (T* t = c->getComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        for (const auto& c : children_)
            c->getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        getComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    // Only on the direct children (not the object itself, not deeper).
    template <class T>
    std::vector<T*> getComponentsInDirectChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& c : children_) {
            if (!includeInactive && !c->activeInHierarchy())
                continue;
            for (const auto& comp : c->components_)
                if (auto* t = dynamic_cast<T*>(comp.get()))
                    out.push_back(t);
        }
        return out;
    }

    // Depth-first walk of the subtree, the object first, switched-off objects included.
    template <class F>
    void walk(F&& visit) {
        visit(*this);
        for (std::size_t i = 0; i < children_.size(); ++i)
            children_[i]->walk(visit);
    }

    // --- Copying and destruction ---
    // A copy of the subtree with its components. References that pointed inside the subtree
    // point at the copies; references to outside objects stay. The copy is outside any scene
    // until given a parent or added to one; its components wake when it enters a scene.
    std::shared_ptr<SceneObject> clone() const;
    std::shared_ptr<SceneObject> clone(std::string name) const;
    // Switches the subtree off, tells its components, and takes it out of the tree at the end
    // of the frame (at once when it is not in a scene).
    void destroy();
    bool destroyed() const { return destroyed_; }
    // Runs awake()/onEnable() on components attached without waking, in the whole subtree.
    void wake();

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void setSceneRecursive(Scene* scene);
    void refreshLive();
    void markDestroyed();
    void detachFromParent();

    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool destroyed_ = false;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/scene/ref_impl.h"
