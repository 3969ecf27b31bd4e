/*
 * Holds what images and texts share: the drawn colour, the common prefab fields, and the last step
 * that moves a built mesh to screen pixels and batches it.
 */
#include "engine/ui/ui_graphic.h"

#include "engine/render/detail/draw_batch.h"
#include "engine/ui/detail/submit_ui_mesh.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

Color UiGraphic::drawnColor() const {
    return modulate(color_, tint_);
}

void UiGraphic::visitFields(FieldVisitor& v) {
    v.field("color", color_);
    v.field("raycastTarget", raycastTarget_);
}

void submitUiMesh(DrawBatch& batch, UiMesh& mesh, const UiAffine& toScreen, SDL_Texture* texture,
                  Color color) {
    if (mesh.indices.empty())
        return;
    // Overwrites the mesh's positions in place, so it must be rebuilt before another submit.
    for (Vec2& p : mesh.positions)
        p = toScreen.apply(p);
    batch.addTriangles(texture, mesh.positions.data(), mesh.uvs.data(), nullptr, toSdlColor(color),
                       mesh.vertexCount(), mesh.indices.data(),
                       static_cast<int>(mesh.indices.size()));
}

}  // namespace engine
