#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/component_registry.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/resource.h"
#include "engine/scene/scene.h"

namespace engine {

namespace detail {
struct JsonDocument;  // engine/resources/detail/json_reader.h
}

// A .prefab file: one object tree ({"name": .., "children": [..]}) or, for a scene file,
// several ({"objects": [..]}). See docs/prefab-format.md. Each instantiation builds fresh
// objects; components get their fields and references before any awake() runs.
class Prefab final : public Resource {
  public:
    static constexpr const char* kTypeName = "Prefab";

    // From a parsed document (engine code and tests hold one through the private header).
    Prefab(std::string name, detail::JsonDocument document);
    ~Prefab() override;
    // From the text of a .prefab file: nullptr and an error line for malformed JSON or a
    // document that is not a JSON object. Messages name the file "<name>.prefab".
    static std::shared_ptr<Prefab> parse(std::string name, std::string_view text);
    // The loader for .prefab files: parse() of the file's text.
    static std::shared_ptr<Resource> loadFile(const AssetFile& file,
                                              const std::string& name);

    const char* typeName() const override { return kTypeName; }
    // The parsed file; its type is engine-private.
    const detail::JsonDocument& document() const { return *document_; }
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
    std::unique_ptr<const detail::JsonDocument> document_;
};

}  // namespace engine
