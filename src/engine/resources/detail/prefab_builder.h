#pragma once

// Engine-private: how Prefab turns its parsed document into objects.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resources/component_registry.h"
#include "engine/resources/detail/prefab_field_reader.h"
#include "engine/scene/scene_object.h"

namespace engine {

// Turns the JSON of a prefab or scene file into object trees: objects first, top down, then
// every reference once all targets exist. Nothing is woken here.
class PrefabBuilder {
  public:
    PrefabBuilder(const ComponentRegistry& registry, std::string fileName);

    // The object described by `node`, a top-level object of the file; nullptr when `node` is
    // not an object. `path` is the node's JSON path for messages ("" for the file's root).
    std::shared_ptr<SceneObject> build(const nlohmann::json& node, std::string_view path);
    // Binds the references collected while building. Paths start at `roots[0]` for a prefab,
    // or with the name of one of the roots for a scene file.
    void resolveReferences(const std::vector<std::shared_ptr<SceneObject>>& roots, bool sceneFile);

    // Logs "<file>: key "<path>" <problem>" and counts it.
    void reportPath(const std::string& path, std::string_view problem);
    std::size_t errorCount() const { return errors_; }

  private:
    std::shared_ptr<SceneObject> buildNode(const nlohmann::json& node, SceneObject* parent);
    void readTransform(const nlohmann::json& node, SceneObject& object);
    void readId(const nlohmann::json& node, SceneObject& object);
    void buildComponents(const nlohmann::json& list, SceneObject& object);
    SceneObject* findByPath(std::string_view path,
                            const std::vector<std::shared_ptr<SceneObject>>& roots,
                            bool sceneFile) const;
    // The path of `key` under the current node, for messages.
    std::string keyAt(std::string_view key) const;
    void reportKey(std::string_view key, std::string_view problem) {
        reportPath(keyAt(key), problem);
    }

    const ComponentRegistry& registry_;
    std::string fileName_;
    // The JSON path of the node or component being built; grows and shrinks with the walk.
    std::string path_;
    std::vector<PendingReference> pending_;
    // One reader for every object and component in turn.
    PrefabFieldReader reader_;
    std::unordered_map<std::string_view, SceneObject*> ids_;
    std::size_t errors_ = 0;
};

}  // namespace engine
