/*
 * Keeps the object tree and the life cycle of its components in step. Parents own children through
 * shared pointers, while parent_ and scene_ are plain back pointers that each move has to update.
 * refreshLive() derives a component's live_ flag from the hierarchy, awoken_ and enabled_, and
 * sends onEnable() or onDisable() when it changes; setActive(), setParent(), wake() and destroy()
 * all end up there. Cloning builds a sleeping copy first and re-points its inner references
 * afterwards.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using CopyMap = std::vector<std::pair<const SceneObject*, SceneObject*>>;

// Re-points references that lead inside a copied subtree at the matching copies.
class RemapVisitor final : public RefVisitor {
  public:
    explicit RemapVisitor(const CopyMap& map) : map_(map) {}
    using RefVisitor::field;
    void field(const char*, RefBase& ref) override {
        SceneObject* target = ref.referencedObject();
        if (!target)
            return;
        for (const auto& [from, to] : map_) {
            if (from == target) {
                // The index is read from the original target before bind() resets the reference. A
                // reference to slot 2 of the source becomes slot 2 of the copy, which relies on
                // copyTree() attaching components in source order.
                ref.bind(to, ref.componentIndex());
                return;
            }
        }
    }

  private:
    const CopyMap& map_;
};

// Copies one object and recurses into its children, recording each source and copy pair in the
// map. The map holds plain pointers, so the returned copy must outlive its use.
std::shared_ptr<SceneObject> copyTree(const SceneObject& source, CopyMap& map) {
    auto copy = SceneObject::create(source.name());
    copy->setTag(source.tag());
    copy->setActive(source.activeSelf());
    copy->transform().setLocalPosition(source.transform().localPosition());
    copy->transform().setLocalRotation(source.transform().localRotation());
    copy->transform().setLocalScale(source.transform().localScale());
    map.emplace_back(&source, copy.get());
    // Attached without waking, so awake() does not run while references still lead to the
    // originals.
    for (const auto& component : source.components())
        copy->attach(component->clone(), false);
    for (const auto& child : source.children()) {
        if (child->destroyed())
            continue;
        // The local transform is already copied, so keepWorld must be false or it would be
        // recalculated.
        copyTree(*child, map)->setParent(copy.get(), false);
    }
    return copy;
}

}  // namespace

SceneObject::SceneObject(Token, std::string name) : name_(std::move(name)), transform_(*this) {}

// Children and components may be held elsewhere and outlive this object, so their back pointers
// are cleared to keep them from dangling.
SceneObject::~SceneObject() {
    for (auto& child : children_)
        child->parent_ = nullptr;
    for (auto& component : components_)
        component->object_ = nullptr;
}

std::shared_ptr<SceneObject> SceneObject::create(std::string name) {
    return std::make_shared<SceneObject>(Token{}, std::move(name));
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_)
        if (!o->active_ || o->destroyed_)
            return false;
    return true;
}

void SceneObject::setActive(bool on) {
    if (active_ == on)
        return;
    active_ = on;
    refreshLive();
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::size_t SceneObject::siblingIndex() const {
    // A top-level object is counted among the scene's roots. With neither parent nor scene the
    // search runs over its own children, finds nothing and gives 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return i;
    return 0;
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o != nullptr; o = o->parent_)
        if (o == &ancestor)
            return true;
    return false;
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b" finds the same object as "a/b". An empty path never
        // leaves this object and gives nullptr.
        if (part.empty())
            continue;
        const SceneObject* next = nullptr;
        // The first child with a matching name is taken for good: with two children called "a",
        // "a/b" fails if only the second one has a "b".
        for (const auto& c : at->children_) {
            if (!c->destroyed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
    }
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

// Unlinks the object from its parent's list or the scene's roots but leaves scene_ as it was;
// callers that change the scene set it themselves.
void SceneObject::detachFromParent() {
    if (parent_) {
        auto& list = parent_->children_;
        auto it = std::find_if(list.begin(), list.end(),
                               [this](const auto& c) { return c.get() == this; });
        parent_ = nullptr;
        if (it != list.end())
            list.erase(it);  // may release this object: touch nothing after
    } else if (scene_) {
        scene_->removeRoot(*this);
    }
}

void SceneObject::setSceneRecursive(Scene* scene) {
    walk([scene](SceneObject& o) { o.scene_ = scene; });
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent_)
        return;
    // Refusing the object itself and its descendants keeps the tree free of cycles, which the
    // parent loops and recursive walks need in order to end.
    if (newParent == this || (newParent && newParent->isChildOf(*this))) {
        Log::error("Cannot put object '" + name_ + "' under its own descendant '" +
                   newParent->name_ + "'");
        return;
    }
    // World values come from the parent chain, so they must be read before the parent changes.
    Vec3 worldPos = transform_.position();
    Quat worldRot = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();
    // The old parent's list may hold the last owning pointer; this one keeps the object alive
    // between detaching and re-inserting.
    std::shared_ptr<SceneObject> self = shared_from_this();
    Scene* oldScene = scene_;
    detachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(self);
        setSceneRecursive(newParent->scene_);
    } else if (oldScene) {
        oldScene->addRoot(self);
    } else {
        setSceneRecursive(nullptr);
    }
    if (keepWorld) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3::one();
        // Undoes the new parent's scale per axis: world scale 6 under a parent scale of 2 gives
        // local 3. A zero parent axis cannot be divided out, so the world value is used as it is.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform_.setLocalScale({div(worldScale.x, parentScale.x),
                                  div(worldScale.y, parentScale.y),
                                  div(worldScale.z, parentScale.z)});
    }
    // Only an object that had no scene before is woken here; a move within or between scenes just
    // refreshes the live state.
    if (scene_ && !oldScene)
        wake();
    refreshLive();
}

void SceneObject::attach(std::shared_ptr<Component> component, bool wakeNow) {
    if (!component)
        return;
    if (component->object_ != nullptr) {
        Log::error(std::string("Component ") + component->typeName() + " is already attached to '" +
                   component->object_->name_ + "'");
        return;
    }
    component->object_ = this;
    components_.push_back(component);
    if (wakeNow && !component->awoken_) {
        // Set before the call, so a wake() triggered from inside awake() does not run it a second
        // time.
        component->awoken_ = true;
        component->awake();
        refreshLive();
    }
}

void SceneObject::removeComponent(Component& component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it == components_.end())
        return;
    // Keeps the component alive through its callbacks after the list drops it. object_ is cleared
    // last, so onDisable() and onDestroy() can still reach their owner.
    std::shared_ptr<Component> held = *it;
    components_.erase(it);
    if (held->live_) {
        held->live_ = false;
        held->onDisable();
    }
    // A component that never got awake() gets no onDestroy() either.
    if (held->awoken_)
        held->onDestroy();
    held->object_ = nullptr;
}

void SceneObject::wake() {
    std::shared_ptr<SceneObject> self = shared_from_this();
    walk([](SceneObject& o) {
        // Indexing and the shared copy below allow for awake() adding or removing components,
        // which could invalidate iterators or release the one being called.
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            std::shared_ptr<Component> c = o.components_[i];
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
        }
    });
    // Runs after the walk, so the subtree's pending awake() calls are done before this refresh
    // sends onEnable().
    refreshLive();
}

void SceneObject::refreshLive() {
    bool on = activeInHierarchy();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        std::shared_ptr<Component> c = components_[i];
        bool live = on && c->awoken_ && c->enabled_;
        if (live == c->live_)
            continue;
        // Stored before the callback, so a nested refresh sees the new state and does not send the
        // same notice again.
        c->live_ = live;
        if (live)
            c->onEnable();
        else
            c->onDisable();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        std::shared_ptr<SceneObject> keep = children_[i];
        keep->refreshLive();
    }
}

void SceneObject::markDestroyed() {
    walk([](SceneObject& o) { o.destroyed_ = true; });
}

void SceneObject::destroy() {
    if (destroyed_)
        return;
    std::shared_ptr<SceneObject> self = shared_from_this();
    // The whole subtree is marked first, so activeInHierarchy() is false throughout and
    // refreshLive() sends onDisable() before onDestroy() follows.
    markDestroyed();
    refreshLive();
    walk([](SceneObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            std::shared_ptr<Component> c = o.components_[i];
            if (c->awoken_)
                c->onDestroy();
        }
    });
    // In a scene the object stays linked until flushDestroyed(); outside one there is no flush to
    // wait for.
    if (scene_)
        scene_->queueRemoval(self);
    else
        detachFromParent();
}

std::shared_ptr<SceneObject> SceneObject::clone() const {
    return clone(name_);
}

std::shared_ptr<SceneObject> SceneObject::clone(std::string name) const {
    CopyMap map;
    auto copy = copyTree(*this, map);
    copy->setName(std::move(name));
    // Remapping waits for the full map, because a reference may lead to an object that is copied
    // later than its holder.
    RemapVisitor remap(map);
    copy->walk([&remap](SceneObject& o) {
        for (const auto& c : o.components_)
            c->visitFields(remap);
    });
    return copy;
}

}  // namespace engine
