/*
 * Draws a mesh by placing its vertices in the world and appending them, with their indices, to the
 * shared batch. The mesh comes from setMesh(), from an inline record in visitFields(), or from
 * resolveNames(), which loads by name only when there is no mesh yet. draw() checks the mesh
 * before reading its lists.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/texture.h"
#include "engine/render/world_placement.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_object.h"

namespace engine {

// A dynamic mesh is duplicated so that rewriting one renderer's mesh does not change the other's.
// reportedInvalid_ is not carried over, so a copy logs its own error.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : ComponentOf<MeshRenderer, Renderer>(other),
      mesh_(other.mesh_ && other.mesh_->dynamic() ? std::make_shared<Mesh>(*other.mesh_)
                                                  : other.mesh_),
      meshName_(other.meshName_) {}

void MeshRenderer::visitFields(FieldVisitor& v) {
    Renderer::visitFields(v);
    v.field("meshName", meshName_);
    // An inline mesh; the record is only kept when the file gave one.
    bool fresh = !mesh_;
    // The visitor needs a mesh to fill, so a temporary one stands in. If it stays empty it is
    // dropped again, which lets resolveNames() load by name; a mesh present beforehand is kept
    // even when empty.
    if (fresh)
        mesh_ = std::make_shared<Mesh>();
    v.field("mesh", *mesh_);
    if (fresh && mesh_->vertices().empty() && mesh_->triangles().empty())
        mesh_.reset();
}

void MeshRenderer::resolveNames(Resources& resources) {
    Renderer::resolveNames(resources);
    if (!meshName_.empty() && !mesh_)
        mesh_ = resources.load<Mesh>(meshName_);
}

Rect MeshRenderer::worldBounds() const {
    if (!mesh_ || mesh_->vertices().empty() || !object())
        return {};
    WorldPlacement place = WorldPlacement::of(transform());
    PointBounds b;
    // Each vertex is placed before it is added, which keeps the box tight for a rotated object,
    // where placing the corners of the local box would enlarge it.
    for (const Vec3& v : mesh_->vertices())
        b.add(place.apply(v.xy()));
    return b.rect();
}

void MeshRenderer::draw(DrawBatch& batch) {
    if (!mesh_ || mesh_->empty() || !object())
        return;
    // The loops below index uvs and colors by vertex number without a check, so the lists must
    // match first.
    if (!mesh_->valid()) {
        // Logged once per renderer, as draw() would otherwise repeat the line every frame.
        if (!reportedInvalid_)
            Log::error("MeshRenderer on '" + object()->name() +
                       "': the mesh's triangles or per-vertex lists do not match its vertices");
        reportedInvalid_ = true;
        return;
    }
    Texture* texture = materialTexture();
    SDL_Texture* sdl = texture ? detail::sdlTexture(*texture) : nullptr;
    const Color tint = materialColor();
    const SDL_Color plain = toSdlColor(tint);
    const WorldPlacement place = WorldPlacement::of(transform());
    const auto& vertices = mesh_->vertices();
    const auto& uvs = mesh_->uvs();
    const auto& colors = mesh_->colors();
    const auto& triangles = mesh_->triangles();
    int first =
        batch.reserve(sdl, static_cast<int>(vertices.size()), static_cast<int>(triangles.size()));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        SDL_Color c = colors.empty() ? plain : toSdlColor(modulate(colors[i], tint));
        batch.vertex(place.apply(vertices[i].xy()), c, uvs.empty() ? Vec2{} : uvs[i]);
    }
    // Mesh indices count from 0, batch indices from the start of the batch: with first = 40,
    // triangle 0, 1, 2 becomes 40, 41, 42.
    for (int index : triangles)
        batch.index(first + index);
}

}  // namespace engine
