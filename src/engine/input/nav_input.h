#pragma once

namespace engine {

enum class NavAction { Up, Down, Left, Right, Confirm, Back, Count };

// Every device's input reduced to the few actions menus and the shot read:
//   Up/Down/Left/Right: the arrow keys (a pad's d-pad presses them) and the left stick of
//     either pad, pushed past kStickPress of its travel and let go below kStickRelease;
//   Confirm: A, Return, Space, Select, the keypad's Enter, and button A (button 0) of either
//     pad; Back: Escape (Android's back key, a pad's B and Back) and S.
// An action is held while any of its sources is; it goes down or up when a source does, but
// not while another source holds it steadily through the frame. A direction held on repeats:
// one move per push, another after kRepeatDelay, then one every kRepeatInterval, timed by the
// game clock so that scripts replay exactly. Confirm and Back never repeat.
// The engine updates the actions once per frame after the frame's input is in (the loop's
// input stage); they stay as they are until the next update. Nothing here allocates.
class NavInput {
  public:
    static constexpr float kStickPress = 0.5f;
    static constexpr float kStickRelease = 0.35f;
    static constexpr double kRepeatDelay = 0.4;
    static constexpr double kRepeatInterval = 0.12;

    // Went down this frame, or repeated (directions held on).
    static bool down(NavAction action);
    static bool up(NavAction action);
    static bool held(NavAction action);
    // This frame's down is a repeat of a held direction, not a new push.
    static bool repeated(NavAction action);

    // Reads Input for this frame; delta is the frame's game time in seconds.
    static void update(float delta);
    // Nothing held, no edges, sticks centred (Input::reset() calls it).
    static void reset();

    // "Up", "Down", "Left", "Right", "Confirm", "Back"; "?" for anything else.
    static const char* actionName(NavAction action);
};

}  // namespace engine
