#pragma once

#include <memory>
#include <string>

#include "engine/resources/asset_source.h"

namespace engine {

class ComponentRegistry;
class Resource;
class Resources;

// Reads a .mat file:
//   {"color": {"r": 1, "g": 1, "b": 1, "a": 1}, "texture": "<texture resource name>",
//    "floats": {"_Offset": 0}}
// The texture is looked up by name in the resources the loader was made for.
class MaterialLoader {
  public:
    explicit MaterialLoader(Resources& resources) : resources_(&resources) {}
    std::shared_ptr<Resource> operator()(const AssetFile& file,
                                         const std::string& name) const;

  private:
    Resources* resources_;
};

// Teaches the resources folder .png (Texture), .mat (Material), .mesh (Mesh) and .ttf (Font).
void registerRenderLoaders(Resources& resources);

// Lets prefab files name Camera, SpriteRenderer, MeshRenderer, LineRenderer, TrailRenderer and
// TextMesh.
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace engine
