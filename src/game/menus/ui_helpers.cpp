/*
 * Two per-frame helpers that read the engine's state afresh on each call, so a resized screen or a
 * changed text shows at the next call.
 */
#include "game/menus/ui_helpers.h"

#include "engine/core/field_visitor.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

namespace Vantry {

void CanvasFit::Fit() {
    engine::Canvas* canvas = object() ? object()->getComponent<engine::Canvas>() : nullptr;
    if (!canvas)
        return;
    const engine::Vec2 screen = engine::Canvas::screenSize();
    const engine::Vec2 ref = canvas->referenceResolution();
    if (screen.y <= 0.0f || ref.y <= 0.0f)
        return;
    // With a 960 x 640 reference (1.5), a 1280 x 720 screen (1.78) gets 1 and a 1024 x 768 one
    // (1.33) gets 0.
    canvas->setMatch(screen.x / screen.y > ref.x / ref.y ? 1.0f : 0.0f);
}

void UiMirror::visitFields(engine::FieldVisitor& v) {
    v.field("source", source);
    v.field("target", target);
    v.field("alpha", alpha);
}

void UiMirror::Follow() {
    engine::UiText* text = source.get();
    engine::UiImage* picture = target.get();
    if (!text || !picture)
        return;
    engine::SceneObject& from = *text->object();
    engine::SceneObject& to = *picture->object();
    if (to.activeSelf() != from.activeSelf())
        to.setActive(from.activeSelf());
    to.transform().setLocalScale(from.transform().localScale());
    engine::Color c = picture->color();
    // The two alphas multiply: 0.5 here and a text at 0.4 give the picture 0.2.
    c.a = alpha * text->color().a;
    picture->setColor(c);
}

}  // namespace Vantry
