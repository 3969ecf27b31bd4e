#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/scene_object.h"

namespace engine {

// The live object tree: its top-level objects, look-ups over it, and the per-frame passes the
// frame loop calls. Objects destroyed during a frame leave the tree in flushDestroyed().
class Scene {
  public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new object at the top level, or under `parent`.
    std::shared_ptr<SceneObject> createObject(std::string name, SceneObject* parent = nullptr);
    // Puts an object that is outside this scene (for instance a copy or a loaded prefab) at
    // the top level and wakes it; an object already in this scene is left where it is.
    void add(const std::shared_ptr<SceneObject>& object);
    const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }

    // The first object active in the hierarchy with that name, depth first; nullptr if none.
    SceneObject* findActive(std::string_view name) const;
    // Every object with the tag, active or not, in depth-first order.
    std::vector<SceneObject*> findWithTag(std::string_view tag) const;
    // Depth-first walk over every object, switched-off ones included.
    template <class F>
    void walk(F&& visit) const {
        for (std::size_t i = 0; i < roots_.size(); ++i)
            roots_[i]->walk(visit);
    }

    // Frame passes over active objects and enabled components, in scene order.
    void fixedUpdate(float dt);
    void update(float dt);
    void lateUpdate(float dt);
    // Takes destroyed objects out of the tree.
    void flushDestroyed();
    // Destroys everything.
    void clear();

  private:
    friend class SceneObject;
    void queueRemoval(std::shared_ptr<SceneObject> object);
    void removeRoot(SceneObject& object);
    void addRoot(std::shared_ptr<SceneObject> object);

    template <class Call>
    void runPass(bool mayStart, Call call);

    std::vector<std::shared_ptr<SceneObject>> roots_;
    std::vector<std::shared_ptr<SceneObject>> pendingRemoval_;
    // Reused every pass so that a steady frame allocates nothing; a snapshot keeps the pass
    // safe when components add, remove or re-parent objects while it runs.
    std::vector<std::shared_ptr<Component>> passBuffer_;
};

}  // namespace engine
