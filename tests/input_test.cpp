/*
 * Checks the static Input facade in two layers: first by writing to it directly, then by feeding
 * SDL events through SdlInput and reading the result back from Input. Since Input's state is
 * shared by the whole process, the base fixture resets it around each test. Edges (down, up) last
 * for one frame and are cleared by beginFrame, while held persists, so the tests call beginFrame
 * wherever an old edge would blur a new one. The controller tests attach SDL virtual devices,
 * change their state and poll, so slots and keys are driven by the events SDL itself raises.
 */
#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/input/detail/sdl_input.h"

namespace {

using engine::Input;
using engine::Key;
using engine::SdlInput;
using engine::Vec2;

// Resets on both sides: SetUp guards against whatever ran earlier in the process, and TearDown
// keeps a test that ends with keys held or an early ASSERT from leaking state into the next one.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override { Input::reset(); }
    void TearDown() override { Input::reset(); }
};

// One button seen through the facade: the pointer, or one key.
struct Button {
    std::string label;
    // true presses and false releases, so a case can be written as a plain list of bools.
    std::function<void(bool)> set;
    std::function<bool()> down, up, held;
};

// Builds the pointer's entry and one for each value below Key::Count, so a key added before Count
// is covered without touching the tests. This relies on the enumerators running from 0 without
// gaps.
std::vector<Button> allButtons() {
    std::vector<Button> buttons;
    buttons.push_back({"pointer",
                       [](bool d) { d ? Input::pressPointer() : Input::releasePointer(); },
                       Input::pointerDown, Input::pointerUp, Input::pointerHeld});
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        // A fresh variable per turn, captured by value in the lambdas, which outlive the loop.
        Key key = static_cast<Key>(k);
        buttons.push_back({Input::keyName(key), [key](bool d) { Input::setKey(key, d); },
                           [key] { return Input::keyDown(key); },
                           [key] { return Input::keyUp(key); },
                           [key] { return Input::keyHeld(key); }});
    }
    return buttons;
}

// down and up are independent of held: a frame fed {true, false} reads down and up but not held,
// and one fed {true, false, true} reads all three.
struct FrameExpect {
    std::vector<bool> feed;  // presses (true) and releases (false) fed during the frame
    bool down, up, held;     // what the frame reads after them
};

// The frames run in order with no reset between them, so each one starts from the held state the
// previous one left.
struct EdgeCase {
    const char* name;
    std::vector<FrameExpect> frames;
};

// Runs every case against every button, so the pointer and the keys have to follow the same edge
// rules. An edge is a change of the held state: in "press while held" the second frame feeds
// another press and reads down as false.
TEST_F(InputTest, EdgesFollowPressesAndReleasesPerFrame) {
    const std::vector<EdgeCase> cases = {
        {"press, hold, release",
         {{{true}, true, false, true},
          {{}, false, false, true},
          {{false}, false, true, false},
          {{}, false, false, false}}},
        {"press and release in one frame",
         {{{true, false}, true, true, false}, {{}, false, false, false}}},
        {"press while held is no new edge",
         {{{true}, true, false, true},
          {{true}, false, false, true},
          {{true, true}, false, false, true}}},
        {"release while up is no edge", {{{false}, false, false, false}}},
        {"release then press while held",
         {{{true}, true, false, true},
          {{false, true}, true, true, true},
          {{}, false, false, true}}},
        {"press, release, press in one frame",
         {{{true, false, true}, true, true, true}, {{}, false, false, true}}},
    };
    const std::vector<Button> buttons = allButtons();
    for (const EdgeCase& c : cases) {
        for (const Button& b : buttons) {
            // The previous button may end its case still held, as in "press while held"; without
            // the reset the next button would also see it as another button that moved.
            Input::reset();
            for (std::size_t f = 0; f < c.frames.size(); ++f) {
                const FrameExpect& e = c.frames[f];
                // Has to come before the feed: it drops the last frame's edges and keeps held. In
                // "press, hold, release" the second frame feeds nothing, so down turns false while
                // held stays true.
                Input::beginFrame();
                for (bool d : e.feed)
                    b.set(d);
                // Names the case, button and frame in any failure below, since the same EXPECT
                // lines run for every combination.
                SCOPED_TRACE(std::string(c.name) + " / " + b.label + " / frame " +
                             std::to_string(f));
                EXPECT_EQ(b.down(), e.down);
                EXPECT_EQ(b.up(), e.up);
                EXPECT_EQ(b.held(), e.held);
                // No other button moved.
                for (const Button& other : buttons) {
                    // std::function objects can't be compared, so the label identifies a button.
                    // Two keys sharing a name would be skipped here as if they were one.
                    if (other.label == b.label)
                        continue;
                    EXPECT_FALSE(other.down() || other.up() || other.held()) << other.label;
                }
            }
        }
    }
}

// A reset differs from a release: held turns false without an up edge, so code that reacts to
// releases does not fire.
TEST_F(InputTest, ResetReleasesEverythingWithoutEdges) {
    Input::movePointer({12.5f, -3.0f});
    Input::pressPointer();
    Input::setKey(Key::Left, true);
    // Shows that the position really moved off the origin, otherwise the check for (0, 0) after
    // the reset would prove nothing.
    EXPECT_EQ(Input::pointerPosition(), Vec2(12.5f, -3.0f));
    Input::reset();
    EXPECT_FALSE(Input::pointerHeld() || Input::pointerDown() || Input::pointerUp());
    EXPECT_FALSE(Input::keyHeld(Key::Left) || Input::keyDown(Key::Left) || Input::keyUp(Key::Left));
    EXPECT_EQ(Input::pointerPosition(), Vec2(0.0f, 0.0f));
    // Pressing again after the reset is a fresh edge.
    Input::pressPointer();
    // No beginFrame since the press before the reset, so this also shows that the reset cleared
    // the held state; a press while held would give no edge.
    EXPECT_TRUE(Input::pointerDown());
}

// Names and keys must map one to one, because a name that led back to a different key would fail
// the comparison in the loop.
TEST_F(InputTest, KeyNamesRoundTripAndRejectOthers) {
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        Key key = static_cast<Key>(k);
        auto back = Input::keyFromName(Input::keyName(key));
        // ASSERT rather than EXPECT, because the next line dereferences the optional and must not
        // run when it is empty.
        ASSERT_TRUE(back.has_value()) << Input::keyName(key);
        EXPECT_EQ(*back, key);
    }
    // Pins one literal spelling; the loop above would pass with any set of distinct names.
    EXPECT_EQ(Input::keyFromName("Joy2Button0"), Key::Joy2Button0);
    // Matching is exact: case counts and a trailing space is not trimmed. "?" is what keyName
    // gives for Key::Count, and it must not turn back into a key.
    for (const char* bad : {"", "a", "escape", "ENTER", "Count", "Joy3Button0", "A ", "?"})
        EXPECT_FALSE(Input::keyFromName(bad).has_value()) << "'" << bad << "'";
    EXPECT_STREQ(Input::keyName(Key::Count), "?");
}

// Pressing a pad button also presses the key it stands for, and keyDownFromPad and keyUpFromPad
// tell whether the edge came from a pad. Both slots share Escape and the arrows, while button A
// has its own key per slot.
TEST_F(InputTest, PadButtonsStandForKeysAndSayTheyDid) {
    using engine::PadButton;
    struct Case {
        int slot;
        PadButton button;
        // Count works as "none" without a special case below: the key loop stops before it, so key
        // == c.key is false throughout and no key may be held.
        Key key;  // Key::Count: stands for none
    };
    const Case cases[] = {
        {0, PadButton::A, Key::Joy1Button0}, {1, PadButton::A, Key::Joy2Button0},
        {0, PadButton::B, Key::Escape},      {1, PadButton::Back, Key::Escape},
        {0, PadButton::DpadUp, Key::Up},     {1, PadButton::DpadDown, Key::Down},
        {0, PadButton::DpadLeft, Key::Left}, {1, PadButton::DpadRight, Key::Right},
        {0, PadButton::X, Key::Count},       {0, PadButton::Y, Key::Count},
        {1, PadButton::Start, Key::Count},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " " + Input::padButtonName(c.button));
        Input::reset();
        // Not plugged in: nothing happens.
        Input::setPadButton(c.slot, c.button, true);
        // The press before connectPad must be dropped, not remembered, or the press after it would
        // be no new edge.
        EXPECT_FALSE(Input::padButtonHeld(c.slot, c.button));
        Input::connectPad(c.slot);
        Input::setPadButton(c.slot, c.button, true);
        EXPECT_TRUE(Input::padButtonDown(c.slot, c.button));
        // With the two slots 0 and 1, 1 - slot is the other one; a button must not show up on both
        // pads.
        EXPECT_FALSE(Input::padButtonHeld(1 - c.slot, c.button));
        for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
            const Key key = static_cast<Key>(k);
            EXPECT_EQ(Input::keyHeld(key), key == c.key) << Input::keyName(key);
            EXPECT_EQ(Input::keyDownFromPad(key), key == c.key) << Input::keyName(key);
        }
        // Ends the press's frame, so the up edge below belongs to the release.
        Input::beginFrame();
        Input::setPadButton(c.slot, c.button, false);
        EXPECT_TRUE(Input::padButtonUp(c.slot, c.button));
        if (c.key != Key::Count) {
            EXPECT_TRUE(Input::keyUpFromPad(c.key));
            // The key's own press is not the pad's.
            Input::beginFrame();
            // The key is up again after the pad's release, so this press is a real edge, but one
            // from the keyboard.
            Input::setKey(c.key, true);
            EXPECT_TRUE(Input::keyDown(c.key));
            EXPECT_FALSE(Input::keyDownFromPad(c.key));
            // A pad press of a key already held makes no edge; its release lets go.
            Input::setPadButton(c.slot, c.button, true);
            EXPECT_FALSE(Input::keyDownFromPad(c.key));
            Input::beginFrame();
            Input::setPadButton(c.slot, c.button, false);
            // The keyboard never sent its release, yet the key is up: a key has one held state
            // that either source can clear, not a count of who is holding it.
            EXPECT_FALSE(Input::keyHeld(c.key));
            EXPECT_TRUE(Input::keyUpFromPad(c.key));
        }
    }
}

// Unplugging acts as a release of what the pad held, with up edges on both the buttons and their
// keys, so game code waiting for a release still gets one.
TEST_F(InputTest, APadPulledOutLetsGoOfEverythingAndCentresItsStick) {
    using engine::PadAxis;
    using engine::PadButton;
    Input::connectPad(1);
    Input::setPadButton(1, PadButton::A, true);
    Input::setPadButton(1, PadButton::DpadLeft, true);
    Input::setPadAxis(1, PadAxis::LeftX, -0.75f);
    Input::setPadAxis(1, PadAxis::LeftY, 3.0f);  // clamped
    EXPECT_FLOAT_EQ(Input::padAxis(1, PadAxis::LeftX), -0.75f);
    EXPECT_FLOAT_EQ(Input::padAxis(1, PadAxis::LeftY), 1.0f);
    // NaN needs its own handling, because comparisons with it are false and a plain clamp would
    // let it through. It reads as 0, not as the 1.0 stored before.
    Input::setPadAxis(1, PadAxis::LeftY, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Input::padAxis(1, PadAxis::LeftY), 0.0f);
    Input::setKey(Key::Escape, true);  // the keyboard's, untouched by the pad
    // Clears the press edges before the pad goes, so what is read afterwards comes from the
    // disconnect.
    Input::beginFrame();

    Input::disconnectPad(1);
    EXPECT_FALSE(Input::padConnected(1));
    EXPECT_TRUE(Input::padButtonUp(1, PadButton::A));
    EXPECT_TRUE(Input::keyUp(Key::Joy2Button0));
    EXPECT_TRUE(Input::keyUp(Key::Left));
    // The pad's B and Back also stand for Escape, but neither was pressed, so the disconnect must
    // leave the keyboard's hold alone.
    EXPECT_TRUE(Input::keyHeld(Key::Escape));
    EXPECT_EQ(Input::padAxis(1, PadAxis::LeftX), 0.0f);
    // Writes to the unplugged pad are ignored until it comes back.
    Input::setPadAxis(1, PadAxis::LeftX, 0.5f);
    Input::setPadButton(1, PadButton::B, true);
    EXPECT_EQ(Input::padAxis(1, PadAxis::LeftX), 0.0f);
    EXPECT_FALSE(Input::padButtonHeld(1, PadButton::B));
    // Reconnecting starts from a centred stick; only writes made after it count.
    Input::connectPad(1);
    Input::setPadAxis(1, PadAxis::LeftX, 0.5f);
    EXPECT_EQ(Input::padAxis(1, PadAxis::LeftX), 0.5f);
    // Slots out of range read as nothing.
    for (int slot : {-1, Input::kPadSlots}) {
        // -1 is just below the first slot and kPadSlots just past the last. Neither connecting nor
        // writing there may have an effect.
        Input::connectPad(slot);
        Input::setPadButton(slot, PadButton::A, true);
        EXPECT_FALSE(Input::padConnected(slot) || Input::padButtonHeld(slot, PadButton::A));
        EXPECT_EQ(Input::padAxis(slot, PadAxis::LeftX), 0.0f);
    }
}

TEST_F(InputTest, PadButtonAndAxisNamesRoundTrip) {
    using engine::PadAxis;
    using engine::PadButton;
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
        const auto button = static_cast<PadButton>(b);
        // Compares an optional with a plain value: an empty optional is unequal to any value, so a
        // failed lookup fails here without a separate has_value check.
        EXPECT_EQ(Input::padButtonFromName(Input::padButtonName(button)), button);
    }
    for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a) {
        const auto axis = static_cast<PadAxis>(a);
        EXPECT_EQ(Input::padAxisFromName(Input::padAxisName(axis)), axis);
    }
    EXPECT_EQ(Input::padButtonFromName("DpadRight"), PadButton::DpadRight);
    // Buttons and axes are separate sets of names: "LeftX" is refused here though it names an
    // axis, and "A" is refused below though it names a button.
    for (const char* bad : {"", "a", "dpadup", "LeftX", "Count", "?"})
        EXPECT_FALSE(Input::padButtonFromName(bad).has_value()) << bad;
    for (const char* bad : {"leftx", "RightX", "A", ""})
        EXPECT_FALSE(Input::padAxisFromName(bad).has_value()) << bad;
    EXPECT_STREQ(Input::padButtonName(PadButton::Count), "?");
    EXPECT_STREQ(Input::padAxisName(PadAxis::Count), "?");
}

// Input is touched every frame, so its calls must stay off the heap. No gtest assertion sits
// inside the loop, since its own allocations would then be counted too.
TEST_F(InputTest, ReadingAndWritingDoNotAllocate) {
    std::uint64_t before = engine::allocationCount();
    int seen = 0;
    for (int frame = 0; frame < 100; ++frame) {
        Input::beginFrame();
        Input::movePointer({static_cast<float>(frame), 1.0f});
        Input::pressPointer();
        // Enter goes down on even frames and up on odd ones, giving 50 down edges in 100 frames.
        // The pointer is pressed each frame but never released, so it gives just one, in frame 0.
        Input::setKey(Key::Enter, frame % 2 == 0);
        seen += Input::pointerDown() + Input::keyDown(Key::Enter) + Input::keyHeld(Key::A);
        seen += Input::keyFromName("Joy1Button0").has_value();
    }
    EXPECT_EQ(engine::allocationCount() - before, 0u);
    // Uses the sum so that the reads can't be optimised away, and fails if the loop never saw any
    // input.
    EXPECT_GT(seen, 0);
}

// --- SDL events to input ---

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    // Zeroed first, so fields a test does not set read as 0 instead of leftover bytes.
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union whose members all begin with the type, so this writes the same field as
    // the line above.
    e.button.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    // SDL_TOUCH_MOUSEID here marks an event SDL made up from a touch; the default 0 stands for an
    // ordinary mouse.
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// x and y are fractions of the window from 0 to 1, as SDL reports touches, not pixels. The default
// touch id differs from SDL_MOUSE_TOUCHID, which marks touches made from a mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Leaves the modifiers and the repeat flag at 0, a first press without Alt or Ctrl; the
// full-screen test fills them in itself.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = sym;
    return e;
}

// For size events SDL carries the new width in data1 and the height in data2.
SDL_Event windowEvent(Uint8 what, int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

using SdlInputTest = InputTest;

// SdlInputTest is an alias, so it has the same resets as InputTest but its own suite name. Events
// go straight to handle, without passing through SDL's queue.
TEST_F(SdlInputTest, LeftMouseButtonDrivesThePointer) {
    SdlInput sdl;
    sdl.handle(mouseMotion(30, 40));
    EXPECT_EQ(Input::pointerPosition(), Vec2(30.0f, 40.0f));
    sdl.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1));
    EXPECT_FALSE(Input::pointerHeld());
    sdl.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200));
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vec2(100.0f, 200.0f));
    Input::beginFrame();
    // The release carries its own position, which must be applied too: the pointer ends at (110,
    // 205), not where it was pressed.
    sdl.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 205));
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vec2(110.0f, 205.0f));
}

TEST_F(SdlInputTest, FirstFingerDrivesThePointerInPixels) {
    SdlInput sdl;
    // Needed before any finger event, since touches arrive as fractions: 0.5 of 800 is 400 and
    // 0.25 of 600 is 150.
    sdl.setScreenSize(800, 600);
    sdl.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), Vec2(400.0f, 150.0f));

    // A second finger neither moves nor releases the pointer.
    sdl.handle(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    sdl.handle(finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
    // Finger 8 lifting must not end the press, because finger 7 is the one being followed.
    sdl.handle(finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vec2(400.0f, 150.0f));

    sdl.handle(finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
    EXPECT_EQ(Input::pointerPosition(), Vec2(200.0f, 300.0f));
    Input::beginFrame();
    // A fraction of 1.0 gives the full size, (800, 600), with no clamp to the last pixel.
    sdl.handle(finger(SDL_FINGERUP, 7, 1.0f, 1.0f));
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vec2(800.0f, 600.0f));

    // With the first finger gone, the next finger down becomes the pointer.
    sdl.handle(finger(SDL_FINGERDOWN, 9, 0.0f, 0.5f));
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vec2(0.0f, 300.0f));
}

// SDL can report one touch a second time as a mouse event, and a mouse click as a touch. Counting
// the copies would drive the pointer twice, so they are told apart by their device ids and
// dropped.
TEST_F(SdlInputTest, CopiesSdlMakesBetweenMouseAndTouchAreIgnored) {
    SdlInput sdl;
    sdl.setScreenSize(100, 100);
    sdl.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID));
    sdl.handle(mouseMotion(6, 6, SDL_TOUCH_MOUSEID));
    // On a 100 by 100 screen this would land at (50, 50) if it were counted, so the position check
    // below would catch it.
    sdl.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    EXPECT_FALSE(Input::pointerHeld() || Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), Vec2(0.0f, 0.0f));
}

// Several SDL keys may lead to one Key, as Escape and the Android back key do, but an SDL key must
// set no Key besides its own.
TEST_F(SdlInputTest, KeysMapToGameKeys) {
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    const Case cases[] = {{SDLK_a, Key::A},           {SDLK_s, Key::S},
                          {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape},
                          {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},
                          {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},
                          {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::Enter},
                          {SDLK_SPACE, Key::Space},   {SDLK_F11, Key::F11},
                          {SDLK_SELECT, Key::Select}};
    // No callbacks are set, so the F11 case also needs handle to cope with an empty
    // onToggleFullscreen.
    SdlInput sdl;
    for (const Case& c : cases) {
        // Two cases in a row end in Key::Escape; the reset keeps the first one's edges out of the
        // second.
        Input::reset();
        sdl.handle(keyEvent(SDL_KEYDOWN, c.sym));
        EXPECT_TRUE(Input::keyDown(c.key)) << SDL_GetKeyName(c.sym);
        for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
            if (static_cast<Key>(k) == c.key)
                continue;
            EXPECT_FALSE(Input::keyHeld(static_cast<Key>(k))) << SDL_GetKeyName(c.sym);
        }
        // Sent in the same frame as the press: up is reported even though no beginFrame came
        // between.
        sdl.handle(keyEvent(SDL_KEYUP, c.sym));
        EXPECT_TRUE(Input::keyUp(c.key));
        EXPECT_FALSE(Input::keyHeld(c.key));
    }
    Input::reset();
    // Keys without a counterpart in Key are ignored instead of falling onto some default.
    sdl.handle(keyEvent(SDL_KEYDOWN, SDLK_b));
    sdl.handle(keyEvent(SDL_KEYDOWN, SDLK_F10));
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        EXPECT_FALSE(Input::keyHeld(static_cast<Key>(k)));
}

// The toggle fires on the first key down only. Without the repeat check, holding F11 would flip
// the screen back and forth for as long as the system repeats the key.
TEST_F(SdlInputTest, F11AndAltEnterToggleFullScreenOncePerPress) {
    struct Case {
        const char* what;
        Uint32 type;
        SDL_Keycode sym;
        Uint16 mod;
        Uint8 repeat;
        int toggles;
        // Alt+Enter is used up by the toggle and must not also reach the game as Enter, while
        // Ctrl+Enter still counts as a plain Enter.
        bool entersEnter;  // Enter reaches the keys
    };
    const Case cases[] = {
        {"F11", SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 0, 1, false},
        {"F11 held repeats", SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 1, 0, false},
        {"F11 let go", SDL_KEYUP, SDLK_F11, KMOD_NONE, 0, 0, false},
        {"Alt+Enter", SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 0, 1, false},
        {"right Alt+keypad Enter", SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT, 0, 1, false},
        {"Enter alone", SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, 0, 0, true},
        {"Ctrl+Enter", SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL, 0, 0, true},
        {"Alt+A", SDL_KEYDOWN, SDLK_a, KMOD_LALT, 0, 0, false},
    };
    for (const Case& c : cases) {
        Input::reset();
        // A new SdlInput per case, so the callback holds a reference to this turn's counter only.
        SdlInput sdl;
        int toggles = 0;
        sdl.onToggleFullscreen = [&] { ++toggles; };
        SDL_Event e = keyEvent(c.type, c.sym);
        e.key.keysym.mod = c.mod;
        e.key.repeat = c.repeat;
        sdl.handle(e);
        EXPECT_EQ(toggles, c.toggles) << c.what;
        // The main Return key is Key::Return, the keypad's Enter Key::Enter.
        EXPECT_EQ(Input::keyDown(Key::Return) || Input::keyDown(Key::Enter), c.entersEnter)
            << c.what;
    }
}

TEST_F(SdlInputTest, PollEventsShowsRawEventsReportsResizeAndQuit) {
    SdlInput sdl;
    // SDL's queue is shared by the process; leftovers would show up in seen, which is compared as
    // an exact list.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<Uint32> seen;
    std::vector<std::pair<int, int>> sizes;
    sdl.onEvent = [&](const SDL_Event& e) { seen.push_back(e.type); };
    sdl.onResize = [&](int w, int h) { sizes.emplace_back(w, h); };

    SDL_Event key = keyEvent(SDL_KEYDOWN, SDLK_a);
    SDL_Event resize = windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720);
    // SDL_PushEvent copies the event and returns 1 when it was queued; 0 means a filter dropped it
    // and a negative value is an error.
    ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
    ASSERT_EQ(SDL_PushEvent(&resize), 1) << SDL_GetError();
    EXPECT_TRUE(sdl.pollEvents());
    EXPECT_TRUE(Input::keyDown(Key::A));
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{1280, 720}}));
    // onEvent gets the raw events in queue order, including those that SdlInput also acts on
    // itself.
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_WINDOWEVENT}));

    // Events after the quit in the same poll are still handled.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event release = keyEvent(SDL_KEYUP, SDLK_a);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    ASSERT_EQ(SDL_PushEvent(&release), 1);
    // Returns false for the quit, but keeps draining the queue: the A release pushed after it has
    // taken effect by the next line.
    EXPECT_FALSE(sdl.pollEvents());
    EXPECT_FALSE(Input::keyHeld(Key::A));
    // The quit is reported by the one poll that met it; a later poll of an empty queue returns
    // true again, so the caller has to act on the false when it gets it.
    EXPECT_TRUE(sdl.pollEvents());
}

// Game controllers and joysticks, through SDL's virtual devices: they raise the same
// device and button events as real ones. Devices are named by instance id, since device
// indices shift when one is removed.
class SdlPadTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        // Drops device events queued by earlier tests, so that sdl_ does not react to devices that
        // are already gone.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Closes the fixture's own handles, then detaches what is still attached. The index is looked
    // up anew for each id, because every detach can shift the others. sdl_ is a member, so it
    // lives until after this has run.
    void TearDown() override {
        for (SDL_Joystick* j : ownHandles_)
            SDL_JoystickClose(j);
        for (SDL_JoystickID id : attached_)
            SDL_JoystickDetachVirtual(deviceIndex(id));
        InputTest::TearDown();
    }

  public:
    // Searches the current device list and returns -1 when the id is not in it. The result goes
    // stale with the next attach or detach, so look it up right before use.
    static int deviceIndex(SDL_JoystickID id) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                return i;
        }
        return -1;
    }

  protected:
    // Attaches a virtual device and lets SdlInput see its added events.
    SDL_JoystickID attach(SDL_JoystickType type) {
        // Six axes, 15 buttons and one hat. The highest button used is SDL's D-pad right, number
        // 14, so 15 buttons are enough.
        int index = SDL_JoystickAttachVirtual(type, 6, 15, 1);
        // EXPECT, since ASSERT returns without a value and can't be used in a function that
        // returns one.
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        attached_.push_back(id);
        // SdlInput opens a device when it handles its added event, so without this poll it would
        // not know the device yet. The order of attach calls thereby decides the slots.
        sdl_.pollEvents();
        return id;
    }

    // Presses or releases a button on the device, as its driver would.
    void setButton(SDL_JoystickID id, int button, bool down) {
        // Finds only devices that are already open, and gives null for the rest.
        SDL_Joystick* j = SDL_JoystickFromInstanceID(id);
        if (j == nullptr) {  // not opened by SdlInput
            j = SDL_JoystickOpen(deviceIndex(id));
            ASSERT_NE(j, nullptr) << SDL_GetError();
            // Kept open until TearDown, so a later call finds the device through its instance id
            // and does not open it again.
            ownHandles_.push_back(j);
        }
        ASSERT_EQ(SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0), 0) << SDL_GetError();
        // Setting the virtual button only stores its state; the update turns the change into
        // events, and the poll then hands them to SdlInput. Both are needed, in this order.
        SDL_JoystickUpdate();
        sdl_.pollEvents();
    }

    void detach(SDL_JoystickID id) {
        ASSERT_EQ(SDL_JoystickDetachVirtual(deviceIndex(id)), 0) << SDL_GetError();
        // Otherwise TearDown would detach it a second time, with an index of -1.
        std::erase(attached_, id);
        sdl_.pollEvents();
    }

    bool isController(SDL_JoystickID id) { return SDL_IsGameController(deviceIndex(id)); }

    SdlInput sdl_;
    std::vector<SDL_JoystickID> attached_;
    std::vector<SDL_Joystick*> ownHandles_;
};

// Slots are given in order of attachment, whatever the kind of device: the controller comes first
// and drives Joy1Button0, the joystick second and drives Joy2Button0.
TEST_F(SdlPadTest, ControllerButtonAAndJoystickButton0DriveJoyKeysBySlot) {
    SDL_JoystickID controller = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    SDL_JoystickID joystick = attach(SDL_JOYSTICK_TYPE_UNKNOWN);
    ASSERT_TRUE(isController(controller));
    ASSERT_FALSE(isController(joystick));
    // The controller also shows up as a joystick; it must not be opened twice.
    EXPECT_EQ(sdl_.openDevices(), 2);

    // Button A of the controller is its joystick button 0 in SDL's virtual mapping.
    setButton(controller, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(Input::keyDown(Key::Joy1Button0));
    EXPECT_FALSE(Input::keyHeld(Key::Joy2Button0));
    setButton(joystick, 0, true);
    EXPECT_TRUE(Input::keyDown(Key::Joy2Button0));

    Input::beginFrame();
    setButton(controller, SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(Input::keyUp(Key::Joy1Button0));
    EXPECT_TRUE(Input::keyHeld(Key::Joy2Button0));
    // Other buttons do nothing.
    setButton(controller, SDL_CONTROLLER_BUTTON_B, true);
    setButton(joystick, 1, true);
    // Joystick button 0 is still held here, so the check is on the down edge, which beginFrame
    // cleared, and not on held.
    EXPECT_FALSE(Input::keyDown(Key::Joy1Button0) || Input::keyDown(Key::Joy2Button0));
}

TEST_F(SdlPadTest, ControllerButtonsCountByMappingNotRawIndex) {
    // A pad of its own make whose mapping puts button A on raw button 3.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 2;
    desc.nbuttons = 8;
    desc.vendor_id = 0x1209;
    desc.product_id = 0x7e57;
    desc.name = "Remapped test pad";
    // Attached only to learn the GUID SDL gives such a device; the mapping has to name it and must
    // exist before the real pad is attached.
    int probe = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(probe, 0) << SDL_GetError();
    char guid[64];
    // A GUID string is 32 hex digits and a terminator, so 64 bytes leave room to spare.
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(probe), guid, sizeof guid);
    SDL_JoystickDetachVirtual(probe);
    // Drops the probe's added and removed events, so that sdl_ never tries to open it.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Without its CRC part the GUID matches by vendor and product.
    std::string mapping = std::string(guid).replace(4, 4, "0000") + ",Remapped test pad,a:b3,";
    // Returns 1 for a new mapping, 0 when it updated one and -1 on failure, so 0 is fine too.
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();

    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_JoystickID pad = SDL_JoystickGetDeviceInstanceID(index);
    // Does by hand what attach does, because that helper can't take a description; TearDown
    // detaches the pad through this list.
    attached_.push_back(pad);
    sdl_.pollEvents();
    ASSERT_TRUE(isController(pad));
    ASSERT_EQ(sdl_.openDevices(), 1);

    setButton(pad, 0, true);  // raw button 0 is not A on this pad
    EXPECT_FALSE(Input::keyHeld(Key::Joy1Button0));
    setButton(pad, 3, true);
    EXPECT_TRUE(Input::keyDown(Key::Joy1Button0));
}

// Button 0 is still down when the device goes, so the key has to be released by the removal, and
// the slot must be free for the next device while the other keeps its own.
TEST_F(SdlPadTest, RemovalClosesTheDeviceReleasesItsButtonAndFreesTheSlot) {
    SDL_JoystickID first = attach(SDL_JOYSTICK_TYPE_UNKNOWN);
    attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_EQ(sdl_.openDevices(), 2);
    setButton(first, 0, true);
    ASSERT_TRUE(Input::keyHeld(Key::Joy1Button0));

    detach(first);
    EXPECT_EQ(sdl_.openDevices(), 1);
    EXPECT_FALSE(Input::keyHeld(Key::Joy1Button0));

    // A third device takes the freed first slot.
    SDL_JoystickID third = attach(SDL_JOYSTICK_TYPE_UNKNOWN);
    // The controller still holds the second slot, so the third device drives Joy1Button0 and not
    // Joy2Button0.
    EXPECT_EQ(sdl_.openDevices(), 2);
    setButton(third, 0, true);
    EXPECT_TRUE(Input::keyHeld(Key::Joy1Button0));
    EXPECT_FALSE(Input::keyHeld(Key::Joy2Button0));
}

TEST_F(SdlPadTest, AControllersDpadAndBackButtonsDriveTheArrowsAndEscape) {
    SDL_JoystickID controller = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    SDL_JoystickID joystick = attach(SDL_JOYSTICK_TYPE_UNKNOWN);
    ASSERT_TRUE(isController(controller));
    struct Case {
        SDL_GameControllerButton button;
        Key key;
    };
    const Case cases[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
                          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
                          {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
                          {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
                          {SDL_CONTROLLER_BUTTON_B, Key::Escape},
                          {SDL_CONTROLLER_BUTTON_BACK, Key::Escape}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Input::keyName(c.key));
        // B and Back both stand for Escape, so the edges of one case must be cleared before the
        // next is checked.
        Input::beginFrame();
        setButton(controller, c.button, true);
        EXPECT_TRUE(Input::keyDown(c.key));
        EXPECT_FALSE(Input::keyHeld(Key::Joy1Button0));
        Input::beginFrame();
        setButton(controller, c.button, false);
        EXPECT_TRUE(Input::keyUp(c.key));
        EXPECT_FALSE(Input::keyHeld(c.key));
        // A plain joystick's buttons have no meaning beyond button 0.
        setButton(joystick, c.button, true);
        // Reuses the controller's button numbers as raw joystick indices, for example 1 for B and
        // 11 for D-pad up. The same number means something only on a device with a controller
        // mapping.
        EXPECT_FALSE(Input::keyHeld(c.key));
        setButton(joystick, c.button, false);
    }
}

TEST_F(SdlPadTest, PushedControllerEventsCountOnlyForOpenControllers) {
    SDL_JoystickID controller = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    // Joystick and controller buttons are different members of the event union, so the type
    // decides which one is filled in.
    auto push = [](Uint32 type, SDL_JoystickID which, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_JOYBUTTONDOWN || type == SDL_JOYBUTTONUP) {
            e.jbutton.which = which;
            e.jbutton.button = button;
            e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        } else {
            e.cbutton.which = which;
            e.cbutton.button = button;
            e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    push(SDL_CONTROLLERBUTTONDOWN, controller, SDL_CONTROLLER_BUTTON_A);
    push(SDL_CONTROLLERBUTTONDOWN, controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // A device nobody opened, and the controller's raw joystick side, change nothing.
    push(SDL_CONTROLLERBUTTONDOWN, controller + 100, SDL_CONTROLLER_BUTTON_DPAD_UP);
    // The controller's presses count through its controller events; its raw joystick events must
    // be ignored, or one press could be taken twice with different meanings.
    push(SDL_JOYBUTTONDOWN, controller, 2);
    EXPECT_TRUE(sdl_.pollEvents());
    EXPECT_TRUE(Input::keyDown(Key::Joy1Button0));
    EXPECT_TRUE(Input::keyDown(Key::Right));
    EXPECT_FALSE(Input::keyHeld(Key::Up));
    EXPECT_FALSE(Input::keyHeld(Key::Joy2Button0));

    // Pulled out with buttons down: nothing stays stuck.
    detach(controller);
    // The presses were only pushed as events and the device itself holds nothing down, so letting
    // go of the keys has to come from handling the removal.
    EXPECT_EQ(sdl_.openDevices(), 0);
    EXPECT_FALSE(Input::keyHeld(Key::Joy1Button0));
    EXPECT_FALSE(Input::keyHeld(Key::Right));
}

TEST_F(SdlPadTest, DevicesBeyondTheSlotsAreNotOpened) {
    attach(SDL_JOYSTICK_TYPE_UNKNOWN);
    attach(SDL_JOYSTICK_TYPE_UNKNOWN);
    SDL_JoystickID extra = attach(SDL_JOYSTICK_TYPE_UNKNOWN);
    EXPECT_EQ(sdl_.openDevices(), SdlInput::kPadSlots);
    // SdlInput did not open this device, so setButton opens it itself. Its events therefore do
    // reach the queue, and SdlInput has to turn them down because the device has no slot.
    setButton(extra, 0, true);
    EXPECT_FALSE(Input::keyHeld(Key::Joy1Button0) || Input::keyHeld(Key::Joy2Button0));
}

// The joystick is attached first, so the controller sits in slot 1. Both count as connected pads,
// but only the controller's axes have a known meaning.
TEST_F(SdlPadTest, AControllersLeftStickIsThePadsStickAndAJoysticksAxesAreNot) {
    using engine::PadAxis;
    SDL_JoystickID joystick = attach(SDL_JOYSTICK_TYPE_UNKNOWN);
    SDL_JoystickID controller = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_TRUE(isController(controller));
    EXPECT_TRUE(Input::padConnected(0));
    EXPECT_TRUE(Input::padConnected(1));
    auto setAxis = [this](SDL_JoystickID id, int axis, Sint16 value) {
        SDL_Joystick* j = SDL_JoystickFromInstanceID(id);
        // Both devices were opened by SdlInput, so a null here means that opening failed, not that
        // the fixture should open it.
        ASSERT_NE(j, nullptr);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(j, axis, value), 0) << SDL_GetError();
        SDL_JoystickUpdate();
        sdl_.pollEvents();
    };
    // SDL's virtual controller puts left x and y on its first two axes.
    setAxis(controller, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    setAxis(controller, SDL_CONTROLLER_AXIS_LEFTY, 16384);
    // The raw range is lopsided, -32768 to 32767, and its lowest value must read as exactly -1.
    // 16384 is about half of either end, hence the small tolerance below.
    EXPECT_FLOAT_EQ(Input::padAxis(1, PadAxis::LeftX), -1.0f);
    EXPECT_NEAR(Input::padAxis(1, PadAxis::LeftY), 0.5f, 1e-4f);
    setAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // not the left stick
    EXPECT_NEAR(Input::padAxis(1, PadAxis::LeftY), 0.5f, 1e-4f);
    setAxis(joystick, 0, 32767);
    // Full deflection on the joystick's first axis leaves its slot's stick at 0, even though the
    // pad in slot 0 is connected.
    EXPECT_EQ(Input::padAxis(0, PadAxis::LeftX), 0.0f);

    detach(controller);
    EXPECT_FALSE(Input::padConnected(1));
    EXPECT_EQ(Input::padAxis(1, PadAxis::LeftX), 0.0f);
}

}  // namespace
