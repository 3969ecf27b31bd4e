/*
 * Builds materials from .mat files and registers the loaders and components of the render code. A
 * material is read in steps: the fixed fields into a plain record, then the texture through
 * Resources, then the free-form numbers. A failure at any step returns null, so a half-filled
 * material never gets out. The two register functions fill tables that belong to the caller, so
 * they have to run before anything is looked up there.
 */
#include "engine/render/render_loaders.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/render/trail_renderer.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/detail/json_reader.h"
#include "engine/resources/file_text.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

// Holds the keys with fixed names. "floats" is not among them because its keys are up to each
// file; the loader walks that object by hand.
struct MaterialFile {
    Color color = Color::white();
    std::string texture;

    void visitFields(FieldVisitor& v) {
        v.field("color", color);
        v.field("texture", texture);
    }
};

}  // namespace

std::shared_ptr<Resource> MaterialLoader::operator()(const AssetFile& file,
                                                     const std::string& name) const {
    const std::string fileName = name + ".mat";
    std::optional<std::string> text = readDataFile(file, fileName);
    if (!text)
        return nullptr;
    std::optional<nlohmann::json> parsed = parseJson(*text, fileName);
    if (!parsed)
        return nullptr;
    MaterialFile fields;
    if (!readRecord(*parsed, fields, fileName))
        return nullptr;

    auto material = std::make_shared<Material>(name);
    material->setColor(fields.color);
    // An empty name is no error: the material simply has no main texture.
    if (!fields.texture.empty()) {
        // Tested before exists() or load() gets the name, so a path out of the folder is never
        // looked up.
        if (!isPlainResourceName(fields.texture)) {
            Log::error(fileName + ": texture '" + fields.texture +
                       "' is a path outside the resources folder");
            return nullptr;
        }
        // Looked up only when it is there, so that a missing texture is this file's one line;
        // a lookup that says why it failed (an unreadable picture, a link out of the folder)
        // has given the line instead.
        const std::size_t errorsBefore = Log::errorCount();
        std::shared_ptr<Texture> texture;
        if (resources_->exists(fields.texture))
            texture = resources_->load<Texture>(fields.texture);
        // Null here means either that the name does not exist or that loading it failed. The error
        // count tells them apart: if it went from 3 to 4, the load has given its reason and no
        // second line is written.
        if (!texture) {
            if (Log::errorCount() == errorsBefore)
                Log::error(fileName + ": texture '" + fields.texture + "' not found");
            return nullptr;
        }
        // A material's picture is the scene's (the course, the backdrop): it is likely drawn
        // from the first frame on, so it decodes on another thread while the scene is built.
        texture->decodeAhead();
        // The move empties the local pointer, so decodeAhead() has to be called before it.
        material->setMainTexture(std::move(texture));
    }
    // A file without "floats" is fine, but the key with any value other than an object, null
    // included, fails the whole material.
    if (auto floats = parsed->find("floats"); floats != parsed->end()) {
        if (!floats->is_object()) {
            Log::error(fileName + ": key \"floats\" should be an object of numbers");
            return nullptr;
        }
        for (const auto& [key, value] : floats->items()) {
            // Whole numbers pass as well, so 2 is stored as 2.0, while "2" in quotes or true is
            // refused. Values set before a bad one go away with the unfinished material.
            if (!value.is_number()) {
                Log::error(fileName + ": key \"floats." + key + "\" should be a number");
                return nullptr;
            }
            material->setFloat(key, value.get<float>());
        }
    }
    return material;
}

void registerRenderLoaders(Resources& resources) {
    // The lambda holds a reference to the very object it is stored in, so that Resources must stay
    // at the same address for as long as its loaders can run.
    resources.registerLoader(
        ".png", [&resources](const AssetFile& file, const std::string& name) {
            return Texture::loadFile(file, name, resources);
        });
    resources.registerLoader(".mat", MaterialLoader(resources));
    // Meshes and fonts name no other resource, so their loaders do without Resources, unlike the
    // two above.
    resources.registerLoader(".mesh", &Mesh::loadFile);
    resources.registerLoader(".ttf", &Font::loadFile);
}

// The registry knows a component by its kTypeName, so changing that constant also changes the name
// it is found under.
void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<Camera>(Camera::kTypeName);
    registry.add<SpriteRenderer>(SpriteRenderer::kTypeName);
    registry.add<MeshRenderer>(MeshRenderer::kTypeName);
    registry.add<LineRenderer>(LineRenderer::kTypeName);
    registry.add<TrailRenderer>(TrailRenderer::kTypeName);
    registry.add<TextMesh>(TextMesh::kTypeName);
}

}  // namespace engine
