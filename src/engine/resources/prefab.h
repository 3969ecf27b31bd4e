#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/resources/component_registry.h"
#include "engine/resources/resource.h"
#include "engine/scene/scene.h"

namespace engine {

// A .prefab file: one object tree ({"name": .., "children": [..]}) or, for a scene file,
// several ({"objects": [..]}). See docs/prefab-format.md. Each instantiation builds fresh
// objects; components get their fields and references before any awake() runs.
class Prefab final : public Resource {
  public:
    static constexpr const char* kTypeName = "Prefab";

    Prefab(std::string name, nlohmann::json document);
    // The loader for .prefab files: nullptr (and an error line) for malformed JSON or a
    // document that is not a JSON object.
    static std::shared_ptr<Resource> loadFile(const std::filesystem::path& file,
                                              const std::string& name);

    const char* typeName() const override { return kTypeName; }
    const nlohmann::json& document() const { return document_; }
    // A scene file lists its top-level objects under "objects".
    bool isScene() const;
    std::string fileName() const { return name() + ".prefab"; }

    // A new tree outside any scene, not yet woken: give it to Scene::add or setParent it under
    // an object of a scene. nullptr for a scene file or a document that is not an object.
    std::shared_ptr<SceneObject> instantiate(const ComponentRegistry& registry) const;
    // Adds (and wakes) every top-level object of a scene file, or the one root of a prefab.
    // Returns false when anything in the file was wrong; what could be built is still added.
    bool instantiateInto(Scene& scene, const ComponentRegistry& registry) const;

  private:
    nlohmann::json document_;
};

}  // namespace engine
