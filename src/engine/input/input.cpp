/*
 * Keeps the current state of the pointer, keys and pads in one global and answers queries from it.
 * An event source reports changes through the press, set and connect calls, which turn a real
 * change of a button into a held flag plus a down or up edge. Game code then reads edges and held
 * flags until beginFrame() clears the edges, so beginFrame() has to run before the new frame's
 * events are fed in. Pad buttons take one more step: some also drive a key, so menus can read keys
 * alone.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/input/nav_input.h"

namespace engine {
namespace {

constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
constexpr std::size_t kPadButtonCount = static_cast<std::size_t>(PadButton::Count);
constexpr std::size_t kPadAxisCount = static_cast<std::size_t>(PadAxis::Count);

// Indexed by the numeric value of Key, so the order must follow the enum. A list that is too short
// still compiles and leaves null pointers at the end, which fromName() must not compare with.
constexpr std::array<const char*, kKeyCount> kKeyNames = {
    "A",           "S",           "Escape", "Up",     "Down",  "Left", "Right",
    "Joy1Button0", "Joy2Button0", "Enter",  "Return", "Space", "F11",  "Select"};

constexpr std::array<const char*, kPadButtonCount> kPadButtonNames = {
    "A", "B", "X", "Y", "Back", "Start", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

constexpr std::array<const char*, kPadAxisCount> kPadAxisNames = {"LeftX", "LeftY"};

// Indexed by slot. If kPadSlots grew without a new entry here, the added pad's A button would map
// to the Key with value 0.
constexpr Key kPadButton0Keys[Input::kPadSlots] = {Key::Joy1Button0, Key::Joy2Button0};

// One button's state: held now, and whether it went down or up since beginFrame(). Each edge
// remembers whether a pad made it, for the recorder.
struct ButtonState {
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
    bool downFromPad = false;
    bool upFromPad = false;

    // A repeated report of the same state makes no edge. A press and release between two
    // beginFrame() calls leave held false but both edges true, so a quick tap is still seen.
    void set(bool down, bool fromPad = false) {
        if (down == held)
            return;
        held = down;
        bool& edge = down ? wentDown : wentUp;
        // The first edge of a frame decides the source, which is why this runs before the edge is
        // set. Keyboard press, release, then pad press in one frame leaves downFromPad false.
        if (!edge)
            (down ? downFromPad : upFromPad) = fromPad;
        edge = true;
    }
    void clearEdges() { wentDown = wentUp = downFromPad = upFromPad = false; }
};

struct PadState {
    bool connected = false;
    std::array<ButtonState, kPadButtonCount> buttons;
    std::array<float, kPadAxisCount> axes{};
};

struct InputState {
    ButtonState pointer;
    Vec2 position;
    std::array<ButtonState, kKeyCount> keys;
    std::array<PadState, Input::kPadSlots> pads;
};

// Nothing here locks, so feeding and reading must happen on the same thread.
InputState g_state;

// Out-of-range keys read as never pressed and ignore writes, rather than touching memory.
ButtonState* keyState(Key key) {
    auto index = static_cast<std::size_t>(key);
    return index < kKeyCount ? &g_state.keys[index] : nullptr;
}

// The slot is tested while still signed, so -1 gives null instead of becoming a huge index.
PadState* padState(int slot) {
    return slot >= 0 && slot < Input::kPadSlots ? &g_state.pads[static_cast<std::size_t>(slot)]
                                                : nullptr;
}

const ButtonState* padButtonState(int slot, PadButton button) {
    const PadState* pad = padState(slot);
    auto index = static_cast<std::size_t>(button);
    return pad != nullptr && index < kPadButtonCount ? &pad->buttons[index] : nullptr;
}

// The key a pad button stands for, or Key::Count for none.
Key keyOfPadButton(int slot, PadButton button) {
    switch (button) {
        case PadButton::A:
            return kPadButton0Keys[slot];
        case PadButton::B:
        case PadButton::Back:
            return Key::Escape;
        case PadButton::DpadUp:
            return Key::Up;
        case PadButton::DpadDown:
            return Key::Down;
        case PadButton::DpadLeft:
            return Key::Left;
        case PadButton::DpadRight:
            return Key::Right;
        default:
            // Key::Count lies one past the last key, so keyState() turns it into null and the
            // button drives no key.
            return Key::Count;
    }
}

// Exact, case-sensitive match: "Escape" gives index 2 in kKeyNames, "escape" gives nullopt.
template <typename Enum, std::size_t N>
std::optional<Enum> fromName(const std::array<const char*, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i])
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

template <typename Enum, std::size_t N>
const char* nameOf(const std::array<const char*, N>& names, Enum value) {
    auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : "?";
}

}  // namespace

bool Input::pointerDown() {
    return g_state.pointer.wentDown;
}
bool Input::pointerUp() {
    return g_state.pointer.wentUp;
}
bool Input::pointerHeld() {
    return g_state.pointer.held;
}
Vec2 Input::pointerPosition() {
    return g_state.position;
}

bool Input::keyDown(Key key) {
    const ButtonState* k = keyState(key);
    return k != nullptr && k->wentDown;
}

bool Input::keyUp(Key key) {
    const ButtonState* k = keyState(key);
    return k != nullptr && k->wentUp;
}

bool Input::keyHeld(Key key) {
    const ButtonState* k = keyState(key);
    return k != nullptr && k->held;
}

bool Input::keyDownFromPad(Key key) {
    const ButtonState* k = keyState(key);
    return k != nullptr && k->wentDown && k->downFromPad;
}

bool Input::keyUpFromPad(Key key) {
    const ButtonState* k = keyState(key);
    return k != nullptr && k->wentUp && k->upFromPad;
}

bool Input::padConnected(int slot) {
    const PadState* pad = padState(slot);
    return pad != nullptr && pad->connected;
}

bool Input::padButtonDown(int slot, PadButton button) {
    const ButtonState* b = padButtonState(slot, button);
    return b != nullptr && b->wentDown;
}

bool Input::padButtonUp(int slot, PadButton button) {
    const ButtonState* b = padButtonState(slot, button);
    return b != nullptr && b->wentUp;
}

bool Input::padButtonHeld(int slot, PadButton button) {
    const ButtonState* b = padButtonState(slot, button);
    return b != nullptr && b->held;
}

float Input::padAxis(int slot, PadAxis axis) {
    const PadState* pad = padState(slot);
    auto index = static_cast<std::size_t>(axis);
    return pad != nullptr && index < kPadAxisCount ? pad->axes[index] : 0.0f;
}

// Held flags, the pointer position and stick axes carry over; only the edges end here. Unconnected
// pads are included, since a disconnect leaves up edges behind.
void Input::beginFrame() {
    g_state.pointer.clearEdges();
    for (ButtonState& k : g_state.keys)
        k.clearEdges();
    for (PadState& pad : g_state.pads) {
        for (ButtonState& b : pad.buttons)
            b.clearEdges();
    }
}

void Input::pressPointer() {
    g_state.pointer.set(true);
}
void Input::releasePointer() {
    g_state.pointer.set(false);
}
void Input::movePointer(Vec2 screen) {
    g_state.position = screen;
}

void Input::setKey(Key key, bool down) {
    if (ButtonState* k = keyState(key))
        k->set(down);
}

void Input::connectPad(int slot) {
    if (PadState* pad = padState(slot))
        pad->connected = true;
}

void Input::disconnectPad(int slot) {
    PadState* pad = padState(slot);
    if (pad == nullptr || !pad->connected)
        return;
    // Releases go through setPadButton() so that mapped keys are let go too, and while the pad
    // still counts as connected, because that call ignores unconnected pads. Buttons not held are
    // skipped there.
    for (std::size_t b = 0; b < kPadButtonCount; ++b)
        setPadButton(slot, static_cast<PadButton>(b), false);
    pad->axes = {};
    pad->connected = false;
}

void Input::setPadButton(int slot, PadButton button, bool down) {
    PadState* pad = padState(slot);
    auto index = static_cast<std::size_t>(button);
    if (pad == nullptr || !pad->connected || index >= kPadButtonCount)
        return;
    ButtonState& state = pad->buttons[index];
    // Stops a repeated pad report from reaching the mapped key, which the keyboard may have
    // changed in the meantime.
    if (state.held == down)
        return;
    state.set(down);
    if (ButtonState* key = keyState(keyOfPadButton(slot, button)))
        key->set(down, true);
}

// Values outside the range are clamped, so 1.5 is stored as 1.
void Input::setPadAxis(int slot, PadAxis axis, float value) {
    PadState* pad = padState(slot);
    auto index = static_cast<std::size_t>(axis);
    if (pad == nullptr || !pad->connected || index >= kPadAxisCount)
        return;
    // NaN compares false both ways and would stick; it reads as centred.
    pad->axes[index] = value == value ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

// Drops held buttons without up edges and forgets connected pads, so a pad needs connectPad()
// again before its input counts.
void Input::reset() {
    g_state = InputState{};
    NavInput::reset();
}

std::optional<Key> Input::keyFromName(std::string_view name) {
    return fromName<Key>(kKeyNames, name);
}

const char* Input::keyName(Key key) {
    return nameOf(kKeyNames, key);
}

std::optional<PadButton> Input::padButtonFromName(std::string_view name) {
    return fromName<PadButton>(kPadButtonNames, name);
}

const char* Input::padButtonName(PadButton button) {
    return nameOf(kPadButtonNames, button);
}

std::optional<PadAxis> Input::padAxisFromName(std::string_view name) {
    return fromName<PadAxis>(kPadAxisNames, name);
}

const char* Input::padAxisName(PadAxis axis) {
    return nameOf(kPadAxisNames, axis);
}

}  // namespace engine
