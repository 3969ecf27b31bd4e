/*
 * Keeps one process-wide record of the pointer and keys, which the writing methods change and the
 * query methods read. Button writes go through ButtonState::set(), which stores the held state and
 * the edge together. beginFrame() wipes the edges but keeps what is held, so it has to run before
 * a frame's events are fed, or their edges would vanish unread.
 */
#include "engine/input/input.h"

#include <array>
#include <cstddef>

namespace engine {
namespace {

constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// Entries must follow the order of Key, because both name lookups treat the index as the enum
// value.
constexpr std::array<const char*, kKeyCount> kKeyNames = {
    "A", "S", "Escape", "Up", "Down", "Left", "Right", "Joy1Button0", "Joy2Button0", "Enter"};

// One button's state: held now, and whether it went down or up since beginFrame().
struct ButtonState {
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;

    void set(bool down) {
        // Repeated downs from a held key stop here, so they give one edge.
        if (down == held)
            return;
        held = down;
        (down ? wentDown : wentUp) = true;
    }
    void clearEdges() { wentDown = wentUp = false; }
};

struct InputState {
    ButtonState pointer;
    Vec2 position;
    std::array<ButtonState, kKeyCount> keys;
};

InputState g_state;

// Out-of-range keys read as never pressed and ignore writes, rather than touching memory.
ButtonState* keyState(Key key) {
    // A negative value turns into a huge unsigned one, so the single upper-bound check rejects
    // both ends.
    auto index = static_cast<std::size_t>(key);
    return index < kKeyCount ? &g_state.keys[index] : nullptr;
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

void Input::beginFrame() {
    g_state.pointer.clearEdges();
    for (ButtonState& k : g_state.keys)
        k.clearEdges();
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

void Input::reset() {
    // Unlike a release, this sets no wentUp, so code waiting for keyUp() sees nothing.
    g_state = InputState{};
}

std::optional<Key> Input::keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (name == kKeyNames[i])
            return static_cast<Key>(i);
    }
    return std::nullopt;
}

const char* Input::keyName(Key key) {
    auto index = static_cast<std::size_t>(key);
    return index < kKeyCount ? kKeyNames[index] : "?";
}

}  // namespace engine
