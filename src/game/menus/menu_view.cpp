/*
 * Takes a snapshot of what the menus show: the current state, the visible record fields, the
 * texts, the clock fill and the buttons that can be pressed. DescribeMenu resolves each recorded
 * reference for the first parts, then walks down from the live canvases with collectButtons, which
 * asks reachable whether a press would arrive. The two sources are separate, so a button is listed
 * even when no record names it.
 */
#include "game/menus/menu_view.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"

namespace Vantry {

namespace {

// A negative index gives null, and so does one past the end, such as 2 with two components;
// callers must look at the index to tell the two apart.
engine::Component* componentOf(const engine::RefBase& ref) {
    engine::SceneObject* o = ref.referencedObject();
    const int index = ref.componentIndex();
    if (!o || index < 0 || static_cast<std::size_t>(index) >= o->components().size())
        return nullptr;
    return o->components()[static_cast<std::size_t>(index)].get();
}

// Whether a press at the centre of the button reaches it: nothing drawn over it (another
// panel's backdrop, an overlay) catches the pointer first. True when no router runs.
bool reachable(const engine::UiButton& button, const engine::Rect& r) {
    engine::UiEvents* events = engine::UiEvents::current();
    if (!events)
        return true;
    const engine::UiGraphic* hit = events->hitTest({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    // The hit may be a label or picture inside the button, so the nearest button at or above it
    // decides; the climb stops at a canvas.
    for (const engine::SceneObject* o = hit ? hit->object() : nullptr; o; o = o->parent()) {
        if (const engine::UiButton* b = o->getComponent<engine::UiButton>())
            return b == &button;
        if (o->getComponent<engine::Canvas>())
            break;
    }
    return false;
}

// Buttons below `object`; `path` is the path from the canvas's child down to it.
void collectButtons(const engine::SceneObject& object, const std::string& path,
                    std::vector<MenuView::Button>& out) {
    if (!object.activeInHierarchy())
        return;
    const engine::UiButton* button = object.getComponent<engine::UiButton>();
    const engine::UiRect* rect = object.getComponent<engine::UiRect>();
    if (button && rect && button->interactable() && button->enabled() &&
        reachable(*button, rect->screenRect())) {
        MenuView::Button b;
        b.name = path;
        if (const RelayButton* relay = object.getComponent<RelayButton>())
            b.relay = relay->RelayName();
        const engine::Rect r = rect->screenRect();
        // Edges are rounded, not sizes, so the bounds match the drawn edges: x 10.4 with width
        // 20.3 ends at 30.7, giving 10 and 31, a width of 21 rather than 20.
        b.x = static_cast<int>(std::lround(r.x));
        b.y = static_cast<int>(std::lround(r.y));
        b.w = static_cast<int>(std::lround(r.xMax())) - b.x;
        b.h = static_cast<int>(std::lround(r.yMax())) - b.y;
        out.push_back(std::move(b));
    }
    for (const auto& child : object.children())
        collectButtons(*child, path + "/" + child->name(), out);
}

}  // namespace

MenuView DescribeMenu(const MenuHandler& handler, const RecordRefs& records) {
    MenuView view;
    if (handler.HasState())
        view.state = MenuStateName(handler.State());
    for (const auto& [key, ref] : records.refs) {
        // Texts are taken even when hidden; other component kinds are skipped here and do not
        // reach the object check below.
        if (engine::Component* c = componentOf(*ref)) {
            if (const auto* text = dynamic_cast<const engine::UiText*>(c))
                view.texts.emplace_back(key, text->text());
            // An animated picture (the tutorial's hand) is shown with its object.
            else if (dynamic_cast<const engine::Animator*>(c) && c->object() &&
                     c->object()->activeInHierarchy())
                view.shown.emplace_back(key);
            continue;
        }
        // Without this test a component reference whose component is not found could be reported
        // as a visible object.
        if (ref->componentIndex() < 0) {
            engine::SceneObject* o = ref->referencedObject();
            if (o && o->activeInHierarchy())
                view.shown.emplace_back(key);
        }
    }
    if (const engine::UiImage* fill = handler.Indicator())
        view.clockFill = fill->fillAmount();
    for (const engine::Canvas* canvas : engine::Canvas::live()) {
        if (!canvas->object())
            continue;
        for (const auto& panel : canvas->object()->children())
            collectButtons(*panel, panel->name(), view.buttons);
    }
    return view;
}

}  // namespace Vantry
