#pragma once

#include <memory>
#include <string>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

// Draws a mesh at the object's world transform. Texture: the material's main texture; colour:
// the material's colour times each vertex's colour.
//
// In prefab files: "mesh" (the mesh itself, see Mesh), or "meshName" (a .mesh resource), and
// the renderer fields. Copies share a static mesh and get their own copy of a dynamic one.
class MeshRenderer final : public ComponentOf<MeshRenderer, Renderer> {
  public:
    static constexpr const char* kTypeName = "MeshRenderer";

    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);

    const char* typeName() const override { return kTypeName; }

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    Rect worldBounds() const override;
    void draw(DrawBatch& batch) override;
    void visitFields(FieldVisitor& v) override;

  protected:
    void resolveNames(Resources& resources) override;

  private:
    std::shared_ptr<Mesh> mesh_;
    std::string meshName_;
    bool reportedInvalid_ = false;
};

}  // namespace engine
