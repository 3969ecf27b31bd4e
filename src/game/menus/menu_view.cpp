#include "game/menus/menu_view.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/scroll_strip.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/themes/ui_theme.h"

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

// Buttons below `object`; `path` is the path from the canvas's child down to it. Inside a
// clipping scroll strip only the part within its viewport is shown, and a button wholly
// outside it is not listed.
void collectButtons(const engine::SceneObject& object, const std::string& path,
                    std::vector<MenuView::Button>& out, const engine::Rect* clip = nullptr) {
    if (!object.activeInHierarchy())
        return;
    const engine::UiButton* button = object.getComponent<engine::UiButton>();
    const engine::UiRect* rect = object.getComponent<engine::UiRect>();
    if (button && rect && button->interactable() && button->enabled()) {
        engine::Rect r = rect->screenRect();
        if (clip) {
            const float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
            const float x1 = std::min(r.xMax(), clip->xMax()), y1 = std::min(r.yMax(), clip->yMax());
            r = {x0, y0, x1 - x0, y1 - y0};
        }
        if (r.width > 0.0f && r.height > 0.0f && reachable(*button, r)) {
            MenuView::Button b;
            b.name = path;
            if (const RelayButton* relay = object.getComponent<RelayButton>())
                b.relay = relay->RelayName();
            b.x = static_cast<int>(std::lround(r.x));
            b.y = static_cast<int>(std::lround(r.y));
            b.w = static_cast<int>(std::lround(r.xMax())) - b.x;
            b.h = static_cast<int>(std::lround(r.yMax())) - b.y;
            out.push_back(std::move(b));
        }
    }
    engine::Rect viewport;
    const engine::ScrollStrip* strip = object.getComponent<engine::ScrollStrip>();
    if (strip && strip->clip() && rect) {
        viewport = rect->screenRect();
        clip = &viewport;
    }
    for (const auto& child : object.children()) {
        // A shop card's buttons are named from the card's theme down ("Desert/BtnSelect").
        const UITheme* card = child->getComponent<UITheme>();
        collectButtons(*child, card ? card->ThemeName() : path + "/" + child->name(), out, clip);
    }
}

// Adds a record's text under its field name, once per name: a shown text replaces one that
// is not shown (the panel on screen tells the truth), otherwise the first stays.
void addText(MenuView::Texts& texts, std::vector<bool>& shownFlags, const std::string& key,
             const std::string& text, bool shown) {
    auto same = std::find_if(texts.begin(), texts.end(),
                             [&](const auto& t) { return t.first == key; });
    if (same == texts.end()) {
        texts.emplace_back(key, text);
        shownFlags.push_back(shown);
        return;
    }
    const auto at = static_cast<std::size_t>(same - texts.begin());
    if (shown && !shownFlags[at]) {
        same->second = text;
        shownFlags[at] = true;
    }
}

}  // namespace

MenuView DescribeMenu(const MenuHandler& handler, const RecordRefs& records) {
    MenuView view;
    if (handler.HasState())
        view.state = MenuStateName(handler.State());
    view.textsByRecord.reserve(records.records.size());
    for (const std::string& record : records.records)
        view.textsByRecord.emplace_back(record, MenuView::Texts{});
    std::vector<bool> textShown;  // per entry of view.texts: its text is on a shown object
    for (const auto& [key, ref, record] : records.refs) {
        if (engine::Component* c = componentOf(*ref)) {
            if (const auto* text = dynamic_cast<const engine::UiText*>(c)) {
                view.textsByRecord[record].second.emplace_back(key, text->text());
                addText(view.texts, textShown, key, text->text(),
                        c->object() && c->object()->activeInHierarchy());
                continue;
            }
            // An animated picture (the tutorial's hand) is shown with its object.
            if (dynamic_cast<const engine::Animator*>(c) && c->object() &&
                     c->object()->activeInHierarchy())
                view.shown.emplace_back(key);
            continue;
        }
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
