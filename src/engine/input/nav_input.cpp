#include "engine/input/nav_input.h"

#include <array>
#include <cstddef>

#include "engine/input/input.h"

namespace engine {
namespace {

constexpr std::size_t kActionCount = static_cast<std::size_t>(NavAction::Count);
constexpr std::size_t kDirections = 4;  // Up, Down, Left, Right lead the actions

constexpr std::array<const char*, kActionCount> kActionNames = {"Up",    "Down",    "Left",
                                                                "Right", "Confirm", "Back"};

// The keys behind each action, in action order; Key::Count ends a short list.
constexpr std::size_t kMaxKeys = 7;
constexpr std::array<std::array<Key, kMaxKeys>, kActionCount> kActionKeys = {{
    {Key::Up, Key::Count},
    {Key::Down, Key::Count},
    {Key::Left, Key::Count},
    {Key::Right, Key::Count},
    {Key::A, Key::Return, Key::Space, Key::Select, Key::Enter, Key::Joy1Button0, Key::Joy2Button0},
    {Key::Escape, Key::S, Key::Count},
}};

// A source's view of one frame, merged over all sources of an action.
struct Merge {
    bool anyHeld = false;
    bool anyDown = false;
    bool anyUp = false;
    bool steady = false;  // some source held all through the frame

    void add(bool held, bool wentDown, bool wentUp) {
        anyHeld = anyHeld || held;
        anyDown = anyDown || wentDown;
        anyUp = anyUp || wentUp;
        steady = steady || (held && !wentDown && !wentUp);
    }
};

struct ActionState {
    bool held = false;
    bool down = false;
    bool up = false;
    bool repeated = false;
    double heldFor = 0.0;     // seconds since the push
    double nextRepeat = 0.0;  // heldFor at which the next repeat comes
};

struct NavState {
    std::array<ActionState, kActionCount> actions;
    // Per pad, whether the stick is pushed towards each direction.
    std::array<std::array<bool, kDirections>, Input::kPadSlots> stick{};
};

NavState g_nav;

// How far the stick points towards a direction, 0 or more.
float stickTowards(int slot, std::size_t direction) {
    const float x = Input::padAxis(slot, PadAxis::LeftX);
    const float y = Input::padAxis(slot, PadAxis::LeftY);
    switch (direction) {
        case 0:
            return -y;
        case 1:
            return y;
        case 2:
            return -x;
        default:
            return x;
    }
}

const ActionState* actionState(NavAction action) {
    auto index = static_cast<std::size_t>(action);
    return index < kActionCount ? &g_nav.actions[index] : nullptr;
}

}  // namespace

bool NavInput::down(NavAction action) {
    const ActionState* a = actionState(action);
    return a != nullptr && a->down;
}

bool NavInput::up(NavAction action) {
    const ActionState* a = actionState(action);
    return a != nullptr && a->up;
}

bool NavInput::held(NavAction action) {
    const ActionState* a = actionState(action);
    return a != nullptr && a->held;
}

bool NavInput::repeated(NavAction action) {
    const ActionState* a = actionState(action);
    return a != nullptr && a->repeated;
}

void NavInput::update(float delta) {
    std::array<Merge, kActionCount> merged{};
    for (std::size_t a = 0; a < kActionCount; ++a) {
        for (Key key : kActionKeys[a]) {
            if (key == Key::Count)
                break;
            merged[a].add(Input::keyHeld(key), Input::keyDown(key), Input::keyUp(key));
        }
    }
    // The stick is read once per frame: its pushes and releases are this frame's edges.
    for (int slot = 0; slot < Input::kPadSlots; ++slot) {
        for (std::size_t d = 0; d < kDirections; ++d) {
            bool& pushed = g_nav.stick[static_cast<std::size_t>(slot)][d];
            const bool was = pushed;
            const float towards = stickTowards(slot, d);
            pushed = was ? towards >= kStickRelease : towards >= kStickPress;
            merged[d].add(pushed, pushed && !was, was && !pushed);
        }
    }

    for (std::size_t a = 0; a < kActionCount; ++a) {
        const Merge& m = merged[a];
        ActionState& s = g_nav.actions[a];
        s.held = m.anyHeld;
        s.down = m.anyDown && !m.steady;
        s.up = m.anyUp && !m.steady;
        s.repeated = false;
        if (a >= kDirections)
            continue;
        if (s.down) {
            s.heldFor = 0.0;
            s.nextRepeat = kRepeatDelay;
        } else if (s.held) {
            s.heldFor += static_cast<double>(delta);
            // A little slack, so that 24 frames of 1/60 s make the 0.4 s despite rounding.
            if (s.heldFor + 1e-6 >= s.nextRepeat) {
                s.down = s.repeated = true;
                s.nextRepeat += kRepeatInterval;
            }
        }
    }
}

void NavInput::reset() {
    g_nav = NavState{};
}

const char* NavInput::actionName(NavAction action) {
    auto index = static_cast<std::size_t>(action);
    return index < kActionCount ? kActionNames[index] : "?";
}

}  // namespace engine
