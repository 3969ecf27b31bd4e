#pragma once

#include <SDL.h>

#include <array>
#include <functional>

#include "engine/input/input.h"

namespace engine {

// Feeds the input state from SDL events: the left mouse button and the first finger drive the
// primary pointer; A, S, Escape (and Android's back key), the arrows, Return, the keypad's
// Enter, Space, F11 and Select (a remote's centre) drive keys. The first two devices connected
// are pads 1 and 2 (Input's slots 0 and 1). A game controller's buttons A, B, X, Y, Back,
// Start and the d-pad and its left stick drive the pad's state, by the controller mapping; a
// plain joystick's button 0 is its button A and nothing else counts. Input turns some pad
// buttons into keys (A into Joy1Button0 or Joy2Button0, the d-pad into the arrows, B and Back
// into Escape), for menus on a TV.
class SdlInput {
  public:
    // Devices beyond this many are not opened.
    static constexpr int kPadSlots = Input::kPadSlots;

    // Starts SDL's game controller (and joystick) support; devices open as their added events
    // arrive, which SDL also sends for devices already connected.
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Handles every pending event; false once SDL_QUIT was among them.
    bool pollEvents();
    // Whether the window is hidden or minimised, or the app was sent to the background (on
    // Android), as the latest of those events said.
    bool inBackground() const { return background_; }
    // While in the background, sleeps until events come and handles them, until the app is
    // back or the player quits (then false). Returns at once otherwise.
    bool waitWhileInBackground();
    // One event's effect on the input state. pollEvents() calls it; tests call it directly.
    void handle(const SDL_Event& event);
    // Window size in pixels, used to turn normalised finger positions into pixels.
    void setScreenSize(int width, int height);
    // Number of controllers and joysticks open now.
    int openDevices() const;

    // Sees every raw event before it is handled (input recorder, UI).
    std::function<void(const SDL_Event&)> onEvent;
    // The window's size changed, in pixels.
    std::function<void(int width, int height)> onResize;
    // F11 or Alt+Enter: the window goes into or out of full screen. F11 still reaches the
    // keys; Alt+Enter does not press Enter.
    std::function<void()> onToggleFullscreen;

  private:
    // Passes the event on and handles it; false for SDL_QUIT.
    bool dispatch(const SDL_Event& event);
    void handleWindow(const SDL_WindowEvent& window);
    // Handles a window action on the keyboard; true when the key is the window's alone.
    bool handleWindowKey(const SDL_KeyboardEvent& key);

    // An open device: exactly one of controller or joystick is set.
    struct Pad {
        SDL_JoystickID id = -1;
        SDL_GameController* controller = nullptr;
        SDL_Joystick* joystick = nullptr;
        bool open() const { return controller != nullptr || joystick != nullptr; }
    };

    void handleMouseButton(const SDL_MouseButtonEvent& button);
    void handleFinger(const SDL_TouchFingerEvent& finger, Uint32 type);
    void handleKey(SDL_Keycode sym, bool down);
    void openController(int deviceIndex);
    void openJoystick(int deviceIndex);
    void closePad(SDL_JoystickID id);
    void padButton(SDL_JoystickID id, bool fromController, PadButton button, bool down);
    // A controller's left stick; its other axes have no use here.
    void padAxis(SDL_JoystickID id, Uint8 axis, Sint16 value);
    int slotOf(SDL_JoystickID id) const;
    int freeSlot() const;

    std::array<Pad, kPadSlots> pads_{};
    int width_ = 0;
    int height_ = 0;
    SDL_FingerID primaryFinger_ = 0;
    bool fingerDown_ = false;
    bool devicesStarted_ = false;
    bool background_ = false;
};

}  // namespace engine
