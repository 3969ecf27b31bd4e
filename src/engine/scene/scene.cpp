/*
 * Owns the top-level objects and drives their components through the frame passes. Each pass takes
 * a snapshot of the live components and then calls them, re-checking each one because earlier
 * calls may have changed it. Destroyed objects stay in the tree, marked, until flushDestroyed()
 * detaches them, so destroying something in the middle of a pass does not disturb the lists being
 * walked.
 */
#include "engine/scene/scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() {
    clear();
}

std::shared_ptr<SceneObject> Scene::createObject(std::string name, SceneObject* parent) {
    auto object = SceneObject::create(std::move(name));
    // Without keepWorld the new object keeps its default local transform and so sits at the
    // parent's origin; setParent() also gives it the parent's scene.
    if (parent)
        object->setParent(parent, false);
    else
        addRoot(object);
    return object;
}

void Scene::add(const std::shared_ptr<SceneObject>& object) {
    if (!object || object->scene_ == this)
        return;
    // An object under a parent in another scene first becomes a root there with its world
    // placement kept, and the next step takes it off that root list.
    if (object->parent_)
        object->setParent(nullptr, true);
    // Out of the scene it was in, so that it is a top-level object of exactly one scene.
    if (object->scene_)
        object->scene_->removeRoot(*object);
    addRoot(object);
    // addRoot() runs no callbacks, so components attached without waking get awake() and
    // onEnable() here.
    object->wake();
}

void Scene::addRoot(std::shared_ptr<SceneObject> object) {
    object->parent_ = nullptr;
    object->setSceneRecursive(this);
    roots_.push_back(std::move(object));
}

void Scene::removeRoot(SceneObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](const auto& r) { return r.get() == &object; });
    if (it != roots_.end())
        roots_.erase(it);
}

SceneObject* Scene::findActive(std::string_view name) const {
    SceneObject* found = nullptr;
    // The walk cannot stop early, so the test on found is what keeps the first match.
    walk([&](SceneObject& o) {
        if (!found && o.name() == name && o.activeInHierarchy())
            found = &o;
    });
    return found;
}

std::vector<SceneObject*> Scene::findWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    walk([&](SceneObject& o) {
        if (!o.destroyed() && o.tag() == tag)
            out.push_back(&o);
    });
    return out;
}

template <class Call>
void Scene::runPass(bool mayStart, Call call) {
    passBuffer_.clear();
    auto collect = [this](auto&& self, SceneObject& o) -> void {
        if (!o.active_ || o.destroyed_)
            return;
        for (const auto& c : o.components_)
            if (c->live_)
                passBuffer_.push_back(c);
        for (const auto& child : o.children_)
            self(self, *child);
    };
    for (const auto& root : roots_)
        collect(collect, *root);
    for (std::size_t i = 0; i < passBuffer_.size(); ++i) {
        Component& c = *passBuffer_[i];
        // An earlier call in this pass may have disabled or removed this component; the snapshot
        // still holds it, but it must not be called.
        if (!c.live_ || c.object_ == nullptr)
            continue;
        // start() runs lazily, just before the first fixed update or update that reaches the
        // component.
        if (!c.started_) {
            // A component that appeared during this frame's update waits for its first update.
            if (!mayStart)
                continue;
            c.started_ = true;
            c.start();
            // start() may have switched its own component off, in which case this pass skips it.
            if (!c.live_)
                continue;
        }
        call(c);
    }
    passBuffer_.clear();
}

void Scene::fixedUpdate(float dt) {
    runPass(true, [dt](Component& c) { c.fixedUpdate(dt); });
}
void Scene::update(float dt) {
    runPass(true, [dt](Component& c) { c.update(dt); });
}
void Scene::lateUpdate(float dt) {
    runPass(false, [dt](Component& c) { c.lateUpdate(dt); });
}

void Scene::queueRemoval(std::shared_ptr<SceneObject> object) {
    pendingRemoval_.push_back(std::move(object));
}

void Scene::flushDestroyed() {
    while (!pendingRemoval_.empty()) {
        std::vector<std::shared_ptr<SceneObject>> batch;
        // Swapping gives the loop a list that later queueRemoval() calls cannot alter; they land
        // in pendingRemoval_ for the next round. The batch also keeps each object alive after its
        // parent or the scene lets go of it.
        batch.swap(pendingRemoval_);
        for (auto& object : batch) {
            object->detachFromParent();
            object->setSceneRecursive(nullptr);
        }
    }
}

void Scene::clear() {
    while (!roots_.empty()) {
        std::shared_ptr<SceneObject> root = roots_.back();
        root->destroy();
        flushDestroyed();
        // Normally the flush has already removed this root. One that was destroyed before it was
        // added returns early from destroy() and is never queued, so without this pop the loop
        // would not end.
        if (!roots_.empty() && roots_.back() == root)
            roots_.pop_back();
    }
    flushDestroyed();
}

}  // namespace engine
