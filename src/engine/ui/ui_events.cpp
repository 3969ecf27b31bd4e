/*
 * Turns the pointer's state into button clicks and strip drags. update() looks up the node under
 * the pointer, starts a press when the pointer goes down, then checks the held press for leaving
 * its button or passing the drag threshold, and last ends or cancels it. The pressed button and
 * strip are held weakly, so either may be destroyed mid-press. Routers also form a chain through
 * previous_, with the newest as current.
 */
#include "engine/ui/ui_events.h"

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_strip.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphic.h"

namespace engine {
namespace {

// The nearest component of type T on the object or above it, up to its canvas.
template <class T>
std::shared_ptr<T> findUp(const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (auto typed = std::dynamic_pointer_cast<T>(c))
                return typed;
        // Checked after the object's own components, so one sitting on the canvas object itself is
        // still found.
        if (o->getComponent<Canvas>())
            break;
    }
    return nullptr;
}

template <class T>
T* findUpRaw(const UiNode* hit) {
    return hit ? findUp<T>(hit->graphic->object()).get() : nullptr;
}

}  // namespace

UiEvents::UiEvents() : previous_(current_) {
    current_ = this;
}

UiEvents::~UiEvents() {
    if (current_ == this)
        current_ = previous_;
}

UiGraphic* UiEvents::hitTest(Vec2 px) {
    tree_.collect();
    const UiNode* n = tree_.hit(px);
    return n ? n->graphic : nullptr;
}

void UiEvents::update(float dt) {
    tree_.collect();
    Vec2 position = Input::pointerPosition();
    const UiNode* hit = tree_.hit(position);
    overUi_ = hit != nullptr;

    if (Input::pointerDown())
        beginPress(hit, position);
    if (!pressing_)
        return;

    if (std::shared_ptr<UiButton> button = pressButton_.lock()) {
        // Leaving the button loses this press's click for good.
        if (findUpRaw<UiButton>(hit) != button.get()) {
            button->setPressed(false);
            pressButton_.reset();
        }
    }
    if (std::shared_ptr<ScrollStrip> strip = dragStrip_.lock()) {
        // With a threshold of 10 pixels, a press at x = 100 stays a press at 106; at 113 the drag
        // starts and lastPosition_ returns to 100, so the first dragBy moves the full 13.
        if (!dragging_ && Vec2::distance(position, pressPosition_) > strip->dragThresholdPixels()) {
            dragging_ = true;
            strip->beginDrag();
            if (std::shared_ptr<UiButton> button = pressButton_.lock())
                button->setPressed(false);
            pressButton_.reset();
            // The move so far belongs to the drag.
            lastPosition_ = pressPosition_;
        }
        if (dragging_)
            strip->dragBy(position - lastPosition_, dt);
    }
    lastPosition_ = position;

    // Comes after the drag step, so the release frame's movement still reaches the strip.
    if (Input::pointerUp())
        endPress(hit);
    else if (!Input::pointerHeld())
        cancelPress();  // the press went away without a release (input was reset)
}

void UiEvents::beginPress(const UiNode* hit, Vec2 position) {
    // A second press without a release first closes the old one, so its button and strip are not
    // left pressed or dragging.
    cancelPress();
    pressing_ = true;
    pressOverUi_ = hit != nullptr;
    pressPosition_ = position;
    lastPosition_ = position;
    if (!hit)
        return;
    std::shared_ptr<UiButton> button = findUp<UiButton>(hit->graphic->object());
    pressButton_ = button;
    if (button)
        button->setPressed(true);
    dragStrip_ = findUp<ScrollStrip>(hit->graphic->object());
}

void UiEvents::endPress(const UiNode* hit) {
    std::shared_ptr<UiButton> button = pressButton_.lock();
    std::shared_ptr<ScrollStrip> strip = dragStrip_.lock();
    bool dragged = dragging_;
    // State is cleared before endDrag and click run, so click listeners find the router with no
    // press in progress; the local shared pointers keep both components alive through those calls.
    pressing_ = false;
    dragging_ = false;
    pressButton_.reset();
    dragStrip_.reset();
    if (strip && dragged)
        strip->endDrag();
    if (button) {
        button->setPressed(false);
        if (!dragged && findUpRaw<UiButton>(hit) == button.get())
            button->click();
    }
}

void UiEvents::cancelPress() {
    if (std::shared_ptr<UiButton> button = pressButton_.lock())
        button->setPressed(false);
    if (std::shared_ptr<ScrollStrip> strip = dragStrip_.lock())
        if (dragging_)
            strip->endDrag();
    pressing_ = false;
    dragging_ = false;
    pressButton_.reset();
    dragStrip_.reset();
}

}  // namespace engine
