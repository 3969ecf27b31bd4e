/*
 * Keeps one parsed prefab document and builds object trees from it on demand. The text is parsed
 * once; each instantiation then walks the kept JSON with a builder of its own, so no build state
 * carries over. Roots are built first, references are bound next, and only then are the objects
 * handed over, because a reference may name an object that comes later in the file.
 */
#include "engine/resources/prefab.h"

#include "engine/core/log.h"
#include "engine/resources/file_text.h"
#include "engine/resources/detail/json_reader.h"
#include "engine/resources/detail/prefab_builder.h"

namespace engine {
namespace {

std::string indexed(std::string_view list, std::size_t index) {
    std::string path(list);
    path += '[';
    path += std::to_string(index);
    path += ']';
    return path;
}

}  // namespace

Prefab::Prefab(std::string name, detail::JsonDocument document)
    : Resource(std::move(name)),
      document_(std::make_unique<const detail::JsonDocument>(std::move(document))) {}

// Defaulted here, where JsonDocument is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
Prefab::~Prefab() = default;

std::shared_ptr<Prefab> Prefab::parse(std::string name, std::string_view text) {
    std::string label = name + ".prefab";
    std::optional<nlohmann::json> document = parseJson(text, label);
    if (!document)
        return nullptr;
    if (!document->is_object()) {
        Log::error(label + ": should be a JSON object");
        return nullptr;
    }
    return std::make_shared<Prefab>(std::move(name), detail::JsonDocument{std::move(*document)});
}

std::shared_ptr<Resource> Prefab::loadFile(const AssetFile& file,
                                           const std::string& name) {
    std::optional<std::string> text = readDataFile(file, name + ".prefab");
    if (!text)
        return nullptr;
    return parse(name, *text);
}

bool Prefab::isScene() const {
    const nlohmann::json& root = document_->value;
    return root.is_object() && root.contains("objects");
}

std::shared_ptr<SceneObject> Prefab::instantiate(const ComponentRegistry& registry) const {
    if (isScene()) {
        Log::error(fileName() + " is a scene file; use instantiateInto to load its objects");
        return nullptr;
    }
    PrefabBuilder builder(registry, fileName());
    std::vector<std::shared_ptr<SceneObject>> roots;
    if (auto root = builder.build(document_->value, ""))
        roots.push_back(std::move(root));
    builder.resolveReferences(roots, false);
    // Problems met while building or binding do not hold the tree back; only a missing root gives
    // nullptr.
    return roots.empty() ? nullptr : roots.front();
}

bool Prefab::instantiateInto(Scene& scene, const ComponentRegistry& registry) const {
    PrefabBuilder builder(registry, fileName());
    std::vector<std::shared_ptr<SceneObject>> roots;
    // Also guards the look-up of "objects" below: operator[] on a const JSON value requires the
    // key to exist.
    bool sceneFile = isScene();
    if (!sceneFile) {
        if (auto root = builder.build(document_->value, ""))
            roots.push_back(std::move(root));
    } else if (const nlohmann::json& objects = document_->value["objects"]; objects.is_array()) {
        // The path carries the index in the file, not the place in roots: if objects[1] is
        // skipped, the next one is still reported as "objects[2]" although it becomes roots[1].
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (auto root = builder.build(objects[i], indexed("objects", i)))
                roots.push_back(std::move(root));
    } else {
        builder.reportPath("objects", "should be an array");
    }
    // Every reference is bound before the first object wakes.
    builder.resolveReferences(roots, sceneFile);
    for (const auto& root : roots)
        scene.add(root);
    return builder.errorCount() == 0;
}

}  // namespace engine
