#pragma once

#include <optional>
#include <string_view>

#include "engine/math/vec2.h"

namespace engine {

enum class Key { A, S, Escape, Up, Down, Left, Right, Joy1Button0, Joy2Button0, Enter, Count };

// The input state of the current frame, one for the whole program. Game code reads it during a
// frame; the SDL backend and the input-script player write it. Edges ("went down this frame")
// last from one beginFrame() to the next, so a press and a release fed within the same frame
// both show, and the held state afterwards is up. Nothing here allocates.
class Input {
  public:
    // The primary pointer: the left mouse button or the first finger on the screen.
    static bool pointerDown();
    static bool pointerUp();
    static bool pointerHeld();
    // Screen pixels, origin top-left.
    static Vec2 pointerPosition();

    static bool keyDown(Key key);
    static bool keyUp(Key key);
    static bool keyHeld(Key key);

    // Clears this frame's edges; called once at the start of each frame before events are fed.
    static void beginFrame();
    // Pressing what is already held (or releasing what is up) is not a new edge.
    static void pressPointer();
    static void releasePointer();
    static void movePointer(Vec2 screen);
    static void setKey(Key key, bool down);
    // Everything up, no edges, pointer at the origin.
    static void reset();

    // Exact, case-sensitive names: "A", "S", "Escape", "Up", "Down", "Left", "Right",
    // "Joy1Button0", "Joy2Button0", "Enter".
    static std::optional<Key> keyFromName(std::string_view name);
    // "?" for Key::Count or anything out of range.
    static const char* keyName(Key key);
};

}  // namespace engine
