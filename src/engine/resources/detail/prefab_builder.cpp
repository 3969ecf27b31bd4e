/*
 * Turns prefab JSON into a tree of SceneObjects, then wires up the references between them.
 * buildNode recurses depth first: it creates an object, reads its fields and components, then
 * builds its children, while path_ follows the walk so that errors can name the key at fault. ids_
 * and pending_ fill up across calls to build(), so a scene file builds each root and then calls
 * resolveReferences() once. Both point into the JSON and the built objects, so the document and
 * the roots must live until then. Problems are logged and counted, and whatever can still be built
 * is kept.
 */
#include "engine/resources/detail/prefab_builder.h"

#include "engine/core/log.h"

namespace engine {
namespace {

using nlohmann::json;

// Extends path in place: "children[0]" with list "components" and index 2 becomes
// "children[0].components[2]", while an empty path gets no leading dot. Callers note the length
// beforehand and cut back to it.
void appendItem(std::string& path, std::string_view list, std::size_t index) {
    if (!path.empty())
        path += '.';
    path += list;
    path += '[';
    path += std::to_string(index);
    path += ']';
}

bool readNumber(const json& v, float& out) {
    if (!v.is_number())
        return false;
    out = v.get<float>();
    return true;
}

// "scale": 2 | [x, y] (z stays 1) | [x, y, z]
bool readScale(const json& v, Vec3& out) {
    float s = 0.0f;
    if (readNumber(v, s)) {
        out = {s, s, s};
        return true;
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 3)
        return false;
    // Filled apart from out, so that a bad element, as in [2, "x"], leaves the caller's value
    // untouched. [2, 3] gives {2, 3, 1}.
    Vec3 scale{1.0f, 1.0f, 1.0f};
    if (!readNumber(v[0], scale.x) || !readNumber(v[1], scale.y))
        return false;
    if (v.size() == 3 && !readNumber(v[2], scale.z))
        return false;
    out = scale;
    return true;
}

}  // namespace

// reader_ is built from fileName_ and pending_, and members initialise in declaration order, so
// both must stay declared ahead of it.
PrefabBuilder::PrefabBuilder(const ComponentRegistry& registry, std::string fileName)
    : registry_(registry), fileName_(std::move(fileName)), reader_(fileName_, pending_) {}

std::string PrefabBuilder::keyAt(std::string_view key) const {
    std::string out = path_;
    if (!out.empty())
        out += '.';
    out += key;
    return out;
}

void PrefabBuilder::reportPath(const std::string& path, std::string_view problem) {
    ++errors_;
    Log::error(fileName_ + ": key \"" + path + "\" " + std::string(problem));
}

std::shared_ptr<SceneObject> PrefabBuilder::build(const json& node, std::string_view path) {
    path_.assign(path);
    // An empty path means the file's root, whose message has no key to name. A bad entry such as
    // objects[1] is reported by buildNode under its path.
    if (path_.empty() && !node.is_object()) {
        ++errors_;
        Log::error(fileName_ + ": should be a JSON object");
        return nullptr;
    }
    return buildNode(node, nullptr);
}

std::shared_ptr<SceneObject> PrefabBuilder::buildNode(const json& node, SceneObject* parent) {
    if (!node.is_object()) {
        reportPath(path_, "should be an object");
        return nullptr;
    }
    reader_.restart(node, path_);
    std::string name = "Object";
    reader_.field("name", name);
    auto object = SceneObject::create(std::move(name));
    // Attached before its own children exist, so that attaching walks nothing but this node.
    if (parent)
        object->setParent(parent, false);

    std::string tag;
    reader_.field("tag", tag);
    object->setTag(std::move(tag));
    bool active = true;
    reader_.field("active", active);
    object->setActive(active);
    readTransform(node, *object);
    // Added up now because components and children restart the shared reader. Scale and id errors
    // bypass it and reach errors_ through reportKey.
    errors_ += reader_.errorCount();
    readId(node, *object);

    if (auto components = node.find("components"); components != node.end()) {
        if (components->is_array())
            buildComponents(*components, *object);
        else
            reportKey("components", "should be an array");
    }
    if (auto children = node.find("children"); children != node.end()) {
        if (children->is_array()) {
            const std::size_t mark = path_.size();
            for (std::size_t i = 0; i < children->size(); ++i) {
                appendItem(path_, "children", i);
                // The result is dropped: a good child is already attached to this object, and a
                // bad one has been reported and does not stop its siblings.
                buildNode((*children)[i], object.get());
                path_.resize(mark);
            }
        } else {
            reportKey("children", "should be an array");
        }
    }
    return object;
}

void PrefabBuilder::readTransform(const json& node, SceneObject& object) {
    Transform& t = object.transform();
    Vec3 position{};
    reader_.field("position", position);
    t.setLocalPosition(position);
    float angle = 0.0f;
    reader_.field("rotation", angle);
    if (angle != 0.0f)
        t.setLocalAngleZ(angle);
    // Parsed by readScale because the key takes a number or an array; a bad value leaves the
    // transform's scale as it was.
    if (auto scale = node.find("scale"); scale != node.end()) {
        Vec3 s{1.0f, 1.0f, 1.0f};
        if (readScale(*scale, s))
            t.setLocalScale(s);
        else
            reportKey("scale", "should be a number, [x, y] or [x, y, z]");
    }
}

void PrefabBuilder::readId(const json& node, SceneObject& object) {
    auto id = node.find("id");
    if (id == node.end())
        return;
    if (!id->is_string()) {
        reportKey("id", "should be a string");
        return;
    }
    const std::string& text = id->get_ref<const std::string&>();
    // The key is a view of the string inside the JSON document, so the document must outlive ids_.
    // When an id repeats, the first object keeps it and references bind to that one.
    if (!ids_.emplace(text, &object).second)
        reportKey("id", "repeats the id \"" + text + "\"; ids must be unique in a file");
}

void PrefabBuilder::buildComponents(const json& list, SceneObject& object) {
    const std::size_t mark = path_.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Cut back at the top because the error branches leave through continue; the resize after
        // the loop removes the last entry's part.
        path_.resize(mark);
        appendItem(path_, "components", i);
        const json& entry = list[i];
        if (!entry.is_object()) {
            reportPath(path_, "should be an object");
            continue;
        }
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) {
            reportKey("type", "should be a string naming a component type");
            continue;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        std::shared_ptr<Component> component = registry_.create(typeName);
        if (!component) {
            ++errors_;
            Log::error(fileName_ + ": unknown component type \"" + typeName + "\" at key \"" +
                       path_ + "\"");
            continue;
        }
        reader_.restart(entry, path_);
        // Reference fields met here only queue their address in pending_. Moving the shared_ptr
        // below does not move the component itself, so that address still holds in
        // resolveReferences().
        component->visitFields(reader_);
        bool enabled = true;
        reader_.field("enabled", enabled);
        errors_ += reader_.errorCount();
        component->setEnabled(enabled);
        object.attach(std::move(component), false);
    }
    path_.resize(mark);
}

SceneObject* PrefabBuilder::findByPath(std::string_view path,
                                       const std::vector<std::shared_ptr<SceneObject>>& roots,
                                       bool sceneFile) const {
    if (roots.empty())
        return nullptr;
    SceneObject* start = roots.front().get();
    if (sceneFile) {
        // "Level/Door/Handle" picks the root named "Level" and searches it for "Door/Handle";
        // plain "Level" leaves an empty path, which means the root itself. If roots share a name,
        // the first one wins.
        std::size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        start = nullptr;
        for (const auto& root : roots) {
            if (root->name() == rootName) {
                start = root.get();
                break;
            }
        }
        if (!start)
            return nullptr;
    }
    return path.empty() ? start : start->find(path);
}

// A reference that fails is counted and the rest are still tried, so errorCount() is complete only
// after this call.
void PrefabBuilder::resolveReferences(const std::vector<std::shared_ptr<SceneObject>>& roots,
                                      bool sceneFile) {
    for (const PendingReference& pending : pending_) {
        const json& target = *pending.target;
        SceneObject* object = nullptr;
        const std::string* written = nullptr;
        const char* kind = nullptr;
        if (auto ref = target.find("ref"); ref != target.end()) {
            written = &ref->get_ref<const std::string&>();
            kind = "id";
            if (auto found = ids_.find(*written); found != ids_.end())
                object = found->second;
        } else {
            written = &target.find("path")->get_ref<const std::string&>();
            kind = "path";
            object = findByPath(*written, roots, sceneFile);
        }
        auto described = [&] { return std::string(kind) + " \"" + *written + "\""; };
        if (!object) {
            reportPath(pending.keyPath, "refers to an unknown " + described());
            continue;
        }
        auto index = target.find("index");
        if (index == target.end()) {
            if (!pending.ref->bindFirst(object))
                reportPath(pending.keyPath, "refers to " + described() +
                                                ", which has no component of the wanted type");
        } else {
            // The field reader queued only indexes from 0 to INT_MAX, so the conversion cannot
            // overflow.
            int n = index->get<int>();
            if (!pending.ref->bind(object, n))
                reportPath(pending.keyPath, std::string("refers to component ") +
                                                std::to_string(n) + " of " + described() +
                                                ", which is missing or of another type");
        }
    }
    pending_.clear();
}

}  // namespace engine
