/*
 * Drives the shop's row of theme cards from navigation keys. On start the tagged children of the
 * strip become the card list; each update then moves the index by at most one, slides the strip to
 * match, moves the finger and, on confirm, clicks the card's active button. With no cards, both do
 * nothing further.
 */
#include "game/themes/theme_control.h"

#include "engine/core/field_visitor.h"
#include "engine/core/log.h"
#include "engine/input/nav_input.h"
#include "game/themes/ui_theme.h"

namespace Vantry {

void ThemeControl::visitFields(engine::FieldVisitor& v) {
    v.field("content", content);
}

// The cards are borrowed pointers collected only here: they must outlive this component, and a
// card added or activated later is not in the list.
void ThemeControl::start() {
    theme.clear();
    if (engine::UiRect* strip = content.get())
        for (const auto& child : strip->object()->children())
            if (child->tag() == UITheme::kTag && child->activeSelf())
                theme.push_back(child.get());
    // An empty shop (no usable theme) has been reported by the themes controller.
    if (theme.empty())
        return;
    cur = 0;
    choose = theme.front();
    ShowFinger();
}

void ThemeControl::ShowFinger() {
    for (std::size_t i = 0; i < theme.size(); ++i) {
        if (engine::SceneObject* finger = theme[i]->find("Finger"))
            finger->setActive(static_cast<int>(i) == cur);
    }
}

void ThemeControl::update(float) {
    using engine::NavAction;
    using engine::NavInput;
    if (theme.empty())
        return;
    const int count = static_cast<int>(theme.size());
    engine::UiRect* strip = content.get();
    // The ends do not wrap, and the strip moves against the index: two steps right leave it 1000
    // units left of where it began.
    if (NavInput::down(NavAction::Left)) {
        if (cur > 0) {
            --cur;
            if (strip)
                strip->setAnchoredPosition(strip->anchoredPosition() + engine::Vec2{kStep, 0.0f});
        }
    } else if (NavInput::down(NavAction::Right)) {
        if (cur < count - 1) {
            ++cur;
            if (strip)
                strip->setAnchoredPosition(strip->anchoredPosition() - engine::Vec2{kStep, 0.0f});
        }
    }
    // Set before confirm is read, so a step and a confirm in the same frame press the new card.
    choose = theme[static_cast<std::size_t>(cur)];
    ShowFinger();
    if (!NavInput::down(NavAction::Confirm))
        return;
    engine::SceneObject* coinsNeed = choose->find("BtnCoinsNeed");
    engine::SceneObject* select = choose->find("BtnSelect");
    engine::SceneObject* pressed = nullptr;
    // The price button wins if both are active; an inactive one is never pressed.
    if (coinsNeed && coinsNeed->activeSelf()) {
        engine::Log::dev("222");
        pressed = coinsNeed;
    } else if (select && select->activeSelf()) {
        engine::Log::dev("111");
        pressed = select;
    }
    if (!pressed)
        return;
    button = pressed->getComponent<engine::UiButton>();
    if (button)
        button->click();
}

}  // namespace Vantry
