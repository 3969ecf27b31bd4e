#include "game/flow/cover_view.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"

namespace Vantry {

namespace {
// A hair over the view, so rounding never leaves a line of clear colour at an edge.
constexpr float kMargin = 1.01f;
}  // namespace

void CoverView::awake() {
    authoredScale = object()->transform().localScale();
}

void CoverView::Fit() {
    const engine::Camera* cam = engine::Camera::main();
    const engine::SpriteRenderer* sprite = object()->getComponent<engine::SpriteRenderer>();
    if (!cam || !sprite)
        return;
    engine::Transform& t = object()->transform();
    const engine::Vec3 scale = t.localScale();
    const engine::Rect bounds = sprite->worldBounds();
    if (bounds.width <= 0.0f || bounds.height <= 0.0f || scale.x == 0.0f || scale.y == 0.0f)
        return;
    // The picture's size at the authored scale, whatever scale it has now.
    const float authoredW = bounds.width * authoredScale.x / scale.x;
    const float authoredH = bounds.height * authoredScale.y / scale.y;
    const float grow = std::max({1.0f, kMargin * cam->visibleWidth() / authoredW,
                                 kMargin * cam->visibleHeight() / authoredH});
    const engine::Vec3 wanted{authoredScale.x * grow, authoredScale.y * grow, authoredScale.z};
    if (wanted.x != scale.x || wanted.y != scale.y)
        t.setLocalScale(wanted);
}

}  // namespace Vantry
