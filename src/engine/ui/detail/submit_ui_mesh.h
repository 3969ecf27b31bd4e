#pragma once

#include <SDL_render.h>

#include "engine/math/color.h"
#include "engine/ui/ui_affine.h"

namespace engine {

class DrawBatch;
struct UiMesh;

// Maps a mesh built in a layout's frame to the screen and adds it to the batch with one colour.
void submitUiMesh(DrawBatch& batch, UiMesh& mesh, const UiAffine& toScreen, SDL_Texture* texture,
                  Color color);

}  // namespace engine
