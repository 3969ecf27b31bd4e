#pragma once

#include <memory>

#include "engine/math/vec2.h"
#include "engine/ui/ui_tree.h"

namespace engine {

class UiButton;
class ScrollStrip;

// Routes the primary pointer to the interface, once per frame. Call update() after the frame's
// input has been fed and before anything that reads clicks runs (the end of the frame loop's
// input stage): click listeners then run before physics steps, ticks and updates.
//
// Each frame it finds the top-most raycast target under the pointer over all live canvases
// (the last one drawn: later canvas sort order first, then later in hierarchy order). A press
// goes to the nearest button and the nearest scroll strip at or above that target; a
// non-interactable button still takes the press, and nothing happens. The button clicks when the
// release lands on it again with no drag in between and the pointer never left it. Moving past
// the strip's drag threshold starts a drag, which cancels the click.
//
// Input is not consumed: game code still sees every press, and may ask pointerOverUi().
class UiEvents {
  public:
    UiEvents();
    ~UiEvents();
    UiEvents(const UiEvents&) = delete;
    UiEvents& operator=(const UiEvents&) = delete;

    // The router of the running game (the last one made that is still there), or nullptr.
    static UiEvents* current() { return current_; }

    // `dt` is the frame's delta in seconds (for the drag's release speed).
    void update(float dt);

    // Whether the pointer is over a raycast target this frame.
    bool pointerOverUi() const { return overUi_; }
    // Whether the latest press began over a raycast target.
    bool pressStartedOverUi() const { return pressOverUi_; }
    // The top-most raycast target's graphic under a screen point, laid out now.
    UiGraphic* hitTest(Vec2 px);
    // The button the current press is on (null when none, or once cancelled).
    UiButton* pressedButton() const { return pressButton_.lock().get(); }

  private:
    void beginPress(const UiNode* hit, Vec2 position);
    void endPress(const UiNode* hit);
    void cancelPress();

    UiTree tree_;
    bool overUi_ = false;
    bool pressOverUi_ = false;
    bool pressing_ = false;
    bool dragging_ = false;
    Vec2 pressPosition_;
    Vec2 lastPosition_;
    std::weak_ptr<UiButton> pressButton_;
    std::weak_ptr<ScrollStrip> dragStrip_;
    UiEvents* previous_ = nullptr;
    static inline UiEvents* current_ = nullptr;
};

}  // namespace engine
