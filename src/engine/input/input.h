#pragma once

#include <optional>
#include <string_view>

#include "engine/math/vec2.h"

namespace engine {

// Keys of the keyboard and the remote, plus button 0 of the two pads. Return is the main
// Return key, Enter the keypad's; Select is a remote's centre key.
enum class Key {
    A,
    S,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Joy1Button0,
    Joy2Button0,
    Enter,
    Return,
    Space,
    F11,
    Select,
    Count
};

// A pad's buttons by their place on a standard controller (A is the south button, B the east).
enum class PadButton { A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

// The left stick, -1..1; LeftY is negative upwards.
enum class PadAxis { LeftX, LeftY, Count };

// The input state of the current frame, one for the whole program. Game code reads it during a
// frame; the SDL backend and the input-script player write it. Edges ("went down this frame")
// last from one beginFrame() to the next, so a press and a release fed within the same frame
// both show, and the held state afterwards is up. Nothing here allocates.
class Input {
  public:
    // Pads are slots 0 and 1 here (pads 1 and 2 to the player and in scripts).
    static constexpr int kPadSlots = 2;

    // The primary pointer: the left mouse button or the first finger on the screen.
    static bool pointerDown();
    static bool pointerUp();
    static bool pointerHeld();
    // Screen pixels, origin top-left.
    static Vec2 pointerPosition();

    static bool keyDown(Key key);
    static bool keyUp(Key key);
    static bool keyHeld(Key key);
    // Whether this frame's edge of the key came from a pad button that stands for it (see
    // setPadButton), rather than from the key itself.
    static bool keyDownFromPad(Key key);
    static bool keyUpFromPad(Key key);

    static bool padConnected(int slot);
    static bool padButtonDown(int slot, PadButton button);
    static bool padButtonUp(int slot, PadButton button);
    static bool padButtonHeld(int slot, PadButton button);
    static float padAxis(int slot, PadAxis axis);

    // Clears this frame's edges; called once at the start of each frame before events are fed.
    static void beginFrame();
    // Pressing what is already held (or releasing what is up) is not a new edge.
    static void pressPointer();
    static void releasePointer();
    static void movePointer(Vec2 screen);
    static void setKey(Key key, bool down);

    // Pads: writes to a slot that is not connected, or out of range, are ignored.
    static void connectPad(int slot);
    // Lets go of every button the pad held (with their edges) and centres its stick.
    static void disconnectPad(int slot);
    // Some buttons also stand for keys, which follow the latest press or release of either:
    // A is the slot's Joy1Button0 or Joy2Button0, the d-pad the arrows, B and Back Escape.
    static void setPadButton(int slot, PadButton button, bool down);
    // Values beyond -1..1 are clamped.
    static void setPadAxis(int slot, PadAxis axis, float value);

    // Everything up, no edges, pads disconnected, pointer at the origin; the navigation
    // actions start over too.
    static void reset();

    // Exact, case-sensitive names: "A", "S", "Escape", "Up", "Down", "Left", "Right",
    // "Joy1Button0", "Joy2Button0", "Enter", "Return", "Space", "F11", "Select".
    static std::optional<Key> keyFromName(std::string_view name);
    // "?" for Key::Count or anything out of range.
    static const char* keyName(Key key);
    // "A", "B", "X", "Y", "Back", "Start", "DpadUp", "DpadDown", "DpadLeft", "DpadRight".
    static std::optional<PadButton> padButtonFromName(std::string_view name);
    static const char* padButtonName(PadButton button);
    // "LeftX", "LeftY".
    static std::optional<PadAxis> padAxisFromName(std::string_view name);
    static const char* padAxisName(PadAxis axis);
};

}  // namespace engine
