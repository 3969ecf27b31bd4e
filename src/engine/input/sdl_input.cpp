/*
 * Drains SDL's event queue and turns each event into writes to the shared Input state, so the rest
 * of the engine never sees SDL types. pollEvents() and waitWhileInBackground() both go through
 * dispatch(), which shows the event to the onEvent hook and then lets handle() route it by type.
 * Pads live in slots that are found by SDL instance ID, the same slot numbers Input uses. The
 * background_ flag, set and cleared by window and app events, decides whether
 * waitWhileInBackground() sleeps. Input::beginFrame() has to run before a frame's events are
 * polled, or their edges would be wiped.
 */
#include "engine/input/detail/sdl_input.h"

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// The controller buttons that mean something here, as pad buttons.
std::optional<PadButton> padButtonOf(Uint8 controllerButton) {
    switch (controllerButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        // Shoulder buttons, stick clicks and the guide button end up here; handle() drops them.
        default:
            return std::nullopt;
    }
}

}  // namespace

// A failed start is not fatal: devicesStarted_ stays false, the open methods then return at once,
// and keyboard, mouse and touch work on.
SdlInput::SdlInput() {
    devicesStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!devicesStarted_)
        Log::dev(std::string("No game controller support: ") + SDL_GetError());
}

// Pads are closed while the subsystem is still up, since their handles belong to it. closePad()
// also disconnects each one in Input, so no pad button stays held.
SdlInput::~SdlInput() {
    for (Pad& pad : pads_)
        closePad(pad.id);
    if (devicesStarted_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The hook runs first, so it sees Input as it was before this event. Only SDL_QUIT gives false;
// handle() has no case for it.
bool SdlInput::dispatch(const SDL_Event& event) {
    if (onEvent)
        onEvent(event);
    handle(event);
    return event.type != SDL_QUIT;
}

bool SdlInput::pollEvents() {
    bool keepRunning = true;
    SDL_Event event;
    // dispatch() stands on the left of && so that it runs even after a quit was seen. With key-up,
    // quit, key-down in the queue, all three are handled and the result is still false.
    while (SDL_PollEvent(&event) != 0)
        keepRunning = dispatch(event) && keepRunning;
    return keepRunning;
}

// Returns at once with true when not in the background. Otherwise it blocks in SDL_WaitEvent, and
// the loop ends when an event passed through handle() clears background_ or a quit arrives.
bool SdlInput::waitWhileInBackground() {
    bool keepRunning = true;
    while (background_ && keepRunning) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            // Without a way to sleep on events, frames go on rather than spin here.
            Log::error(std::string("Cannot wait for events in the background: ") + SDL_GetError());
            // Clearing the flag also keeps the next call from failing and logging again; waiting
            // resumes only after a new background event.
            background_ = false;
            break;
        }
        keepRunning = dispatch(event);
        // The rest of what came with it, so a quit right behind a return is not lost.
        keepRunning = pollEvents() && keepRunning;
    }
    return keepRunning;
}

// Only touches are scaled by this size; mouse positions come in pixels already. handleWindow()
// passes a resize on without changing these values, so they must be set here when the screen
// changes.
void SdlInput::setScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

int SdlInput::openDevices() const {
    int count = 0;
    for (const Pad& pad : pads_)
        count += pad.open() ? 1 : 0;
    return count;
}

// Event types without a case are ignored. Axis and hat events of plain joysticks are among them,
// so such a device gives button 0 and nothing else.
void SdlInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // Touches arrive as fingers; SDL's mouse copies of them would press twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                break;
            Input::movePointer(
                {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handleMouseButton(event.button);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event.tfinger, event.type);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // True only for Alt+Enter, which must not also reach the game as Return or Enter and
            // so confirm a menu entry. F11 goes on to handleKey().
            if (handleWindowKey(event.key))
                break;
            handleKey(event.key.keysym.sym, event.type == SDL_KEYDOWN);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // In the "added" events `which` is a device index, in the "removed" ones an instance
            // ID. The two are not interchangeable.
            openController(event.cdevice.which);
            break;
        case SDL_JOYDEVICEADDED:
            // Devices SDL knows as game controllers also get a controller event; open them there.
            if (!SDL_IsGameController(event.jdevice.which))
                openJoystick(event.jdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(event.cdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            // A controller's removal is reported as a joystick's too; whichever event comes second
            // finds no slot and does nothing.
            closePad(event.jdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (std::optional<PadButton> button = padButtonOf(event.cbutton.button))
                padButton(event.cbutton.which, true, *button,
                          event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            // A plain joystick's button 0 is its only button with a meaning: A.
            if (event.jbutton.button == 0)
                padButton(event.jbutton.which, false, PadButton::A,
                          event.type == SDL_JOYBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            padAxis(event.caxis.which, event.caxis.axis, event.caxis.value);
            break;
        case SDL_WINDOWEVENT:
            handleWindow(event.window);
            break;
        // Either event is enough to set the flag, and setting it twice is harmless. It clears when
        // the app has fully returned.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        default:
            break;
    }
}

void SdlInput::handleWindow(const SDL_WindowEvent& window) {
    switch (window.event) {
        // SDL sends this for every size change, whether by the user or by the program;
        // SDL_WINDOWEVENT_RESIZED covers only some of them and would report those twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (onResize)
                onResize(window.data1, window.data2);
            break;
        // A hidden or minimised desktop window is treated like a mobile app in the background.
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            background_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            background_ = false;
            break;
        default:
            break;
    }
}

// Sees presses and releases alike: a release never toggles, but that of Alt+Enter is still
// swallowed.
bool SdlInput::handleWindowKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool altEnter =
        (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
    if (sym != SDLK_F11 && !altEnter)
        return false;
    // Held down, the key repeats; one press is one toggle.
    if (key.type == SDL_KEYDOWN && key.repeat == 0 && onToggleFullscreen)
        onToggleFullscreen();
    return altEnter;
}

void SdlInput::handleMouseButton(const SDL_MouseButtonEvent& button) {
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT)
        return;
    // The position is written before the press, so code that reads pointerPosition() on the down
    // edge gets the place of the click.
    Input::movePointer({static_cast<float>(button.x), static_cast<float>(button.y)});
    if (button.type == SDL_MOUSEBUTTONDOWN)
        Input::pressPointer();
    else
        Input::releasePointer();
}

// The first finger down owns the pointer until it lifts. If finger 1 lands, finger 2 lands and
// finger 1 lifts, the pointer is released and finger 2 does not take over; the next finger to land
// does.
void SdlInput::handleFinger(const SDL_TouchFingerEvent& finger, Uint32 type) {
    // Touches SDL makes up from the mouse would double the mouse's own events.
    if (finger.touchId == SDL_MOUSE_TOUCHID)
        return;
    if (type == SDL_FINGERDOWN) {
        if (fingerDown_)
            return;  // only the first finger is the pointer
        fingerDown_ = true;
        primaryFinger_ = finger.fingerId;
    } else if (!fingerDown_ || finger.fingerId != primaryFinger_) {
        return;
    }
    // SDL gives finger positions as 0..1 of the window: x = 0.25 on a width of 800 becomes 200.
    // Moving before the release below leaves the pointer where the finger lifted.
    Input::movePointer(
        {finger.x * static_cast<float>(width_), finger.y * static_cast<float>(height_)});
    if (type == SDL_FINGERDOWN)
        Input::pressPointer();
    if (type == SDL_FINGERUP) {
        fingerDown_ = false;
        Input::releasePointer();
    }
}

// Keys are matched by keycode, so A and S follow the keyboard layout rather than a position.
// Auto-repeat presses come through as well; Input makes no new edge of a key already held.
void SdlInput::handleKey(SDL_Keycode sym, bool down) {
    switch (sym) {
        case SDLK_a:
            Input::setKey(Key::A, down);
            break;
        case SDLK_s:
            Input::setKey(Key::S, down);
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            Input::setKey(Key::Escape, down);
            break;
        case SDLK_UP:
            Input::setKey(Key::Up, down);
            break;
        case SDLK_DOWN:
            Input::setKey(Key::Down, down);
            break;
        case SDLK_LEFT:
            Input::setKey(Key::Left, down);
            break;
        case SDLK_RIGHT:
            Input::setKey(Key::Right, down);
            break;
        case SDLK_RETURN:
            Input::setKey(Key::Return, down);
            break;
        case SDLK_KP_ENTER:
            Input::setKey(Key::Enter, down);
            break;
        case SDLK_SPACE:
            Input::setKey(Key::Space, down);
            break;
        case SDLK_F11:
            Input::setKey(Key::F11, down);
            break;
        case SDLK_SELECT:
            Input::setKey(Key::Select, down);
            break;
        default:
            break;
    }
}

// SDL also announces devices that were plugged in before the start, so this is the way in for
// every controller. With all slots taken the newcomer is ignored, and a slot freed later does not
// bring it in without another "added" event.
void SdlInput::openController(int deviceIndex) {
    if (!devicesStarted_)
        return;
    if (slotOf(SDL_JoystickGetDeviceInstanceID(deviceIndex)) >= 0)
        return;
    int slot = freeSlot();
    if (slot < 0)
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        Log::error(std::string("Cannot open game controller: ") + SDL_GetError());
        return;
    }
    pads_[slot].controller = controller;
    // Later events name the device by this ID, which stays the same while indices shift as devices
    // come and go.
    pads_[slot].id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    Input::connectPad(slot);
}

// Same steps as openController(), but only `joystick` is set. padButton() and padAxis() tell the
// two kinds of pad apart by whether `controller` is null.
void SdlInput::openJoystick(int deviceIndex) {
    if (!devicesStarted_)
        return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (slotOf(id) >= 0)
        return;
    int slot = freeSlot();
    if (slot < 0)
        return;
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) {
        Log::error(std::string("Cannot open joystick: ") + SDL_GetError());
        return;
    }
    pads_[slot].joystick = joystick;
    pads_[slot].id = SDL_JoystickInstanceID(joystick);
    Input::connectPad(slot);
}

// An unknown ID is ignored, which makes a second close harmless.
void SdlInput::closePad(SDL_JoystickID id) {
    int slot = slotOf(id);
    if (slot < 0)
        return;
    Pad& pad = pads_[slot];
    if (pad.controller != nullptr)
        SDL_GameControllerClose(pad.controller);
    if (pad.joystick != nullptr)
        SDL_JoystickClose(pad.joystick);
    // Makes the slot free for freeSlot() and drops the closed handles, so they cannot be closed
    // twice.
    pad = Pad{};
    // A device pulled out while its buttons were down must not leave them stuck (SDL
    // normally sends the button-up itself; this covers backends that do not).
    Input::disconnectPad(slot);
}

// `fromController` tells which family of events the call comes from. A controller's press arrives
// once as each; the joystick copy has false against a non-null controller and is dropped, or its
// raw button 0 would count as A.
void SdlInput::padButton(SDL_JoystickID id, bool fromController, PadButton button, bool down) {
    int slot = slotOf(id);
    if (slot < 0)
        return;
    // A controller's buttons also arrive as joystick events; only its controller ones count.
    if (fromController != (pads_[slot].controller != nullptr))
        return;
    Input::setPadButton(slot, button, down);
}

// Only the left stick of a controller gets through. SDL's Y axis is negative upwards, as
// PadAxis::LeftY is, so no sign is flipped.
void SdlInput::padAxis(SDL_JoystickID id, Uint8 axis, Sint16 value) {
    int slot = slotOf(id);
    if (slot < 0 || pads_[slot].controller == nullptr)
        return;
    PadAxis which = PadAxis::Count;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX)
        which = PadAxis::LeftX;
    else if (axis == SDL_CONTROLLER_AXIS_LEFTY)
        which = PadAxis::LeftY;
    else
        return;
    // SDL's range is -32768..32767; full travel either way reads as 1.
    Input::setPadAxis(slot, which, static_cast<float>(value) / 32767.0f);
}

int SdlInput::slotOf(SDL_JoystickID id) const {
    // SDL reports a failed ID lookup as -1; this keeps it from matching a slot.
    if (id < 0)
        return -1;
    for (int i = 0; i < kPadSlots; ++i) {
        if (pads_[i].open() && pads_[i].id == id)
            return i;
    }
    return -1;
}

// The lowest free slot wins: if pad 1 is unplugged and plugged in again, it returns to slot 0
// while pad 2 keeps slot 1.
int SdlInput::freeSlot() const {
    for (int i = 0; i < kPadSlots; ++i) {
        if (!pads_[i].open())
            return i;
    }
    return -1;
}

}  // namespace engine
