/*
 * Keeps one button of a panel current and turns navigation actions into pointer moves and clicks.
 * Helpers enter a shared registry in onEnable and leave it in onDisable; its overlay stack decides
 * in update whether a helper may act. The index now ties the rest together: SelectDefault, Move
 * and TakeOverFromHidden set it, CurrentButton reads it, and PlacePointer fits the pointer to the
 * button it names.
 */
#include "game/services/tv_helper.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/field_visitor.h"
#include "engine/core/log.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_rect.h"
#include "game/menus/menu_event.h"
#include "game/services/nav_choice.h"

namespace Vantry {

namespace {

using engine::NavAction;
using engine::NavInput;

constexpr const char* kDefaultMove = "TVHelper.DefEvnet";
// Panels with a helper; more would only cost a reallocation when one is shown.
constexpr std::size_t kExpectedHelpers = 16;
// Buttons on one panel the choice looks at; a panel with more scores its first ones only.
constexpr std::size_t kMaxEntries = 32;

// Holds plain pointers and owns nothing, so a helper must be taken out before it is destroyed. An
// overlay stands in both lists.
struct Registry {
    Registry() {
        shown.reserve(kExpectedHelpers);
        stack.reserve(kExpectedHelpers);
    }
    std::vector<TVHelper*> shown;  // enabled helpers, in the order they were shown
    std::vector<TVHelper*> stack;  // overlays, the top last
};

Registry& registry() {
    static Registry r;
    return r;
}

void drop(std::vector<TVHelper*>& list, const TVHelper* helper) {
    list.erase(std::remove(list.begin(), list.end(), helper), list.end());
}

bool shown(const engine::UiButton* button) {
    return button && button->object() && button->object()->activeInHierarchy();
}

// A button's box in reference units, y up, for the choice of a move.
NavBox boxOf(const engine::UiButton* button) {
    // A hidden button still yields a box, marked inactive, so that box indices stay equal to
    // buttonInfos indices.
    NavBox box;
    box.button = button;
    box.active = shown(button);
    if (!box.active)
        return box;
    const engine::UiLayout layout = engine::UiRect::layoutOf(*button->object());
    const engine::Rect px = layout.screenBounds();
    // Dividing by the canvas scale makes distances independent of the resolution; a scale of zero
    // or less counts as 1. At scale 2, a centre at pixel (400, 300) becomes (200, -150), and a 200
    // by 100 button becomes 100 by 50.
    const float unit = layout.canvasScale > 0.0f ? layout.canvasScale : 1.0f;
    box.position = {px.center().x / unit, -px.center().y / unit};
    box.size = {px.width / unit, px.height / unit};
    return box;
}

// Which arrow went down this frame, in the order the moves are tried.
bool arrowDown(NavAction& key) {
    // The first match wins, so Up and Right pressed in one frame count as Up. With no arrow down,
    // key keeps the caller's value.
    for (NavAction a : {NavAction::Up, NavAction::Right, NavAction::Left, NavAction::Down}) {
        if (NavInput::down(a)) {
            key = a;
            return true;
        }
    }
    return false;
}

}  // namespace

TVHelper::TVHelper(const TVHelper& other)
    : engine::ComponentOf<TVHelper>(other),
      buttonInfos(other.buttonInfos),
      backButton(other.backButton),
      arrowOBj(other.arrowOBj),
      overlay(other.overlay),
      isMenu(other.isMenu),
      now(other.now) {}

TVHelper::~TVHelper() {
    // Without this the registry would keep a pointer to a destroyed helper, and Navigating() or
    // Reset() would follow it.
    if (registered)
        onDisable();
}

void TVHelper::visitFields(engine::FieldVisitor& v) {
    v.field("buttonInfos", buttonInfos);
    v.field("backButton", backButton);
    v.field("arrowOBj", arrowOBj);
    v.field("overlay", overlay);
    v.field("exitOnBack", exitOnBack);
    v.field("isMenu", isMenu);
}

void TVHelper::awake() {
    const std::string where = object() ? object()->name() : std::string("?");
    for (ButtonInfo& info : buttonInfos) {
        if (!info.button)
            engine::Log::error("TVHelper on " + where + ": an entry names no button");
        // A name is accepted if it is the default move or has a menu relay.
        auto bad = [](const std::string& name) {
            return name != kDefaultMove && !FindMenuRelay(name);
        };
        for (const std::string& name : info.keyEvent) {
            if (bad(name))
                engine::Log::error("TVHelper on " + where + ": unknown key event \"" + name + "\"");
        }
        // Unknown names go after they are logged. If none remain, update finds the list empty and
        // an arrow does the ordinary move.
        info.keyEvent.erase(std::remove_if(info.keyEvent.begin(), info.keyEvent.end(), bad),
                            info.keyEvent.end());
    }
    if (buttonInfos.size() > kMaxEntries)
        engine::Log::error("TVHelper on " + where + ": more buttons than a move looks at");
}

void TVHelper::onEnable() {
    Registry& r = registry();
    // The flag keeps a repeated enable from listing the helper twice. The overlay mark is read
    // here, so changing it later does not restack a registered helper.
    if (!registered) {
        r.shown.push_back(this);
        if (overlay)
            r.stack.push_back(this);
        registered = true;
    }
    // Each appearance of the panel starts on its default button.
    SelectDefault();
}

void TVHelper::onDisable() {
    Registry& r = registry();
    drop(r.shown, this);
    drop(r.stack, this);
    registered = false;
}

void TVHelper::SelectDefault() {
    // With no entry marked, now stays -1: update then hides the pointer and does not look for
    // another button.
    now = -1;
    for (std::size_t i = 0; i < buttonInfos.size(); ++i) {
        if (buttonInfos[i].isDef)
            now = static_cast<int>(i);
    }
}

bool TVHelper::OnTop() const {
    const Registry& r = registry();
    // An empty stack lets any helper act; otherwise the overlay enabled last does.
    return r.stack.empty() || r.stack.back() == this;
}

engine::UiButton* TVHelper::CurrentButton() const {
    if (now < 0 || static_cast<std::size_t>(now) >= buttonInfos.size())
        return nullptr;
    return buttonInfos[static_cast<std::size_t>(now)].button.get();
}

std::string TVHelper::CurrentPath() const {
    const engine::UiButton* button = CurrentButton();
    if (!button || !button->object())
        return {};
    std::string path;
    // Walks up from the button and puts each parent's name in front, stopping before the helper's
    // own object.
    for (const engine::SceneObject* o = button->object(); o && o != object(); o = o->parent())
        path = path.empty() ? o->name() : o->name() + "/" + path;
    return path;
}

bool TVHelper::PointerShown() const {
    const engine::SceneObject* pointer = arrowOBj.get();
    return pointer && pointer->activeInHierarchy();
}

void TVHelper::ShowPointer(bool on) {
    if (engine::SceneObject* pointer = arrowOBj.get()) {
        if (pointer->activeSelf() != on)
            pointer->setActive(on);
    }
}

void TVHelper::SetEnabled(bool enabled) {
    // The pointer is set here because a disabled helper gets no update that could hide it later.
    ShowPointer(enabled);
    setEnabled(enabled);
}

const TVHelper* TVHelper::Navigating() {
    const Registry& r = registry();
    if (!r.stack.empty())
        return r.stack.back();
    // Searched from the newest, so the panel shown last is preferred.
    for (auto it = r.shown.rbegin(); it != r.shown.rend(); ++it) {
        if ((*it)->arrowOBj && (*it)->CurrentButton())
            return *it;
    }
    return r.shown.empty() ? nullptr : r.shown.back();
}

namespace {
std::function<void()>& exitGameHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void TVHelper::SetExitGame(std::function<void()> exitGame) {
    exitGameHook() = std::move(exitGame);
}

void TVHelper::ExitGame() {
    if (exitGameHook())
        exitGameHook()();
}

void TVHelper::Reset() {
    Registry& r = registry();
    // Clearing the flags lets these helpers register again on their next onEnable. Going through
    // shown is enough, since each overlay is listed there too.
    for (TVHelper* helper : r.shown)
        helper->registered = false;
    r.shown.clear();
    r.stack.clear();
}

// The pointer frames the current button: it lies in its parent's frame, so the button's
// corners are taken there, and it grows with the button.
void TVHelper::PlacePointer() {
    engine::SceneObject* pointer = arrowOBj.get();
    const engine::UiButton* button = CurrentButton();
    if (!pointer || !shown(button) || !pointer->parent())
        return;
    engine::UiRect* rect = pointer->getComponent<engine::UiRect>();
    if (!rect)
        return;
    const engine::UiLayout parent = engine::UiRect::layoutOf(*pointer->parent());
    bool ok = false;
    // A parent scaled to zero has no inverse; the pointer then stays where it was.
    const engine::UiAffine toLocal = parent.toScreen.inverse(&ok);
    if (!ok)
        return;
    const engine::Rect px = engine::UiRect::layoutOf(*button->object()).screenBounds();
    const engine::Vec2 a = toLocal.apply(px.min());
    const engine::Vec2 b = toLocal.apply(px.max());
    // The transform may flip an axis, so the corners are sorted again to keep the size positive.
    const engine::Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
    const engine::Vec2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    const engine::Vec2 size = hi - lo;
    // For a 200 by 80 button the margin is 80 * 0.12 = 9.6, which gives a frame of 219.2 by 99.2
    // and corner pieces of about 35.7.
    const float margin = std::min(size.x, size.y) * kPointerMargin;
    rect->setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->setPivot({0.5f, 0.5f});
    // With both anchors at the parent's minimum corner, the position counts from there. A centre
    // of (200, 90) in a parent whose minimum is (-400, -300) gives (600, 390).
    rect->setAnchoredPosition((lo + hi) * 0.5f - parent.rect.min());
    const engine::Vec2 frame = size + engine::Vec2{2.0f * margin, 2.0f * margin};
    rect->setSizeDelta(frame);
    // Corner pieces: squares in the corners they are anchored at, centred inwards.
    const float side = std::min(frame.x, frame.y) * kCornerPart;
    for (const auto& child : pointer->children()) {
        if (engine::UiRect* corner = child->getComponent<engine::UiRect>()) {
            corner->setSizeDelta({side, side});
            // The offset points into the frame: with side 40, a piece anchored at 0 moves by +20
            // and one anchored at 1 by -20.
            corner->setAnchoredPosition({(0.5f - corner->anchorMin().x) * side,
                                         (0.5f - corner->anchorMin().y) * side});
        }
    }
}

bool TVHelper::TakeOverFromHidden() {
    const engine::UiButton* current = CurrentButton();
    for (std::size_t i = 0; i < buttonInfos.size(); ++i) {
        const engine::UiButton* b = buttonInfos[i].button.get();
        // Takes the first usable entry in list order, not the nearest one. It changes only now;
        // update places the pointer a frame later.
        if (b && b != current && shown(b) && b->interactable()) {
            now = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void TVHelper::Move(NavAction key) {
    const std::size_t count = std::min(buttonInfos.size(), kMaxEntries);
    if (now < 0 || static_cast<std::size_t>(now) >= count)
        return;
    std::array<NavBox, kMaxEntries> boxes;
    for (std::size_t i = 0; i < count; ++i)
        boxes[i] = boxOf(buttonInfos[i].button.get());
    // The result is an index into boxes and so into buttonInfos; a negative one means no neighbour
    // that way, and the current button stays.
    const int best = BestNavTarget(std::span<const NavBox>(boxes.data(), count),
                                   static_cast<std::size_t>(now), key);
    if (best >= 0) {
        now = best;
        PlacePointer();
    }
}

void TVHelper::DefEvnet() {
    // Reads the input itself, so when RunKeyEvent calls it the arrow that started the events is
    // found again in the same frame.
    NavAction key = NavAction::Down;
    if (arrowDown(key))
        Move(key);
}

void TVHelper::RunKeyEvent(const ButtonInfo& info) {
    // Names run in list order. A list without the default move leaves the pointer where it is
    // unless a relay changes that.
    for (const std::string& name : info.keyEvent) {
        if (name == kDefaultMove) {
            DefEvnet();
        } else if (MenuRelay relay = FindMenuRelay(name)) {
            relay();
        }
    }
}

void TVHelper::update(float) {
    if (!OnTop()) {
        ShowPointer(false);
        return;
    }
    // Tested before the pointer checks, so a panel without a pointer still answers. A back button
    // takes precedence over exitOnBack, and either one ends the frame's handling.
    if (NavInput::down(NavAction::Back)) {
        engine::UiButton* back = backButton.get();
        if (back) {
            engine::Log::dev("2");
            back->click();
            return;
        }
        if (exitOnBack) {
            ExitGame();
            return;
        }
    }
    if (!arrowOBj)
        return;
    if (!shown(CurrentButton())) {
        // The pointer comes back on the next frame, on the button that takes over.
        if (CurrentButton())
            TakeOverFromHidden();
        ShowPointer(false);
        return;
    }
    ShowPointer(true);
    PlacePointer();
    NavAction key = NavAction::Down;
    // An arrow ends the frame's handling, so a confirm pressed together with it is ignored and
    // cannot click the button just moved to.
    if (arrowDown(key)) {
        const ButtonInfo& info = buttonInfos[static_cast<std::size_t>(now)];
        if (!info.keyEvent.empty())
            RunKeyEvent(info);
        else
            Move(key);
        return;
    }
    // Not null here: shown() accepted the current button above, and now has not changed since. A
    // button that is not interactable can stay current but takes no click.
    engine::UiButton* current = CurrentButton();
    if (NavInput::down(NavAction::Confirm) && current->interactable())
        current->click();
}

}  // namespace Vantry
