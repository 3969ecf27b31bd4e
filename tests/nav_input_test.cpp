/*
 * Feeds keys, pad buttons and stick positions into Input one frame at a time and checks the menu
 * actions NavInput derives from them. Every step goes through the fixture's frame helper, and the
 * queries that follow see the edges of that frame only. Input and NavInput are reached through
 * static calls and keep their state between frames, so the tests reset it around each run and
 * between table entries. Timing depends on the delta handed to the update, not on a clock, which
 * makes the expected frame numbers exact.
 */
#include "engine/input/nav_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::Key;
using engine::NavAction;
using engine::NavInput;
using engine::PadAxis;
using engine::PadButton;

constexpr float kFrame = 1.0f / 60.0f;

// Resetting on both sides keeps a key or stick left held by one test from reaching the next,
// whichever order they run in.
class NavInputTest : public ::testing::Test {
  protected:
    void SetUp() override { Input::reset(); }
    void TearDown() override { Input::reset(); }

    // One frame as the engine runs it: edges cleared, input fed, actions updated.
    static void frame(const std::function<void()>& feed = {}, float delta = kFrame) {
        // The edges must be cleared before the feed: clearing them afterwards would wipe the
        // presses just made. The update comes last, so it sees this frame's input.
        Input::beginFrame();
        // An empty std::function tests false, so a call without arguments passes a frame in which
        // held keys simply stay held.
        if (feed)
            feed();
        NavInput::update(delta);
    }
};

// The frames on which an action went down (repeats included), and went up, over a run.
struct Timeline {
    // A repeat is listed in downs as well as in repeats, so repeats is always a subset of downs in
    // the expected values.
    std::vector<int> downs, ups, repeats;
};

struct StickCase {
    const char* name;
    PadAxis axis;
    // Entries must be in rising frame order and start within the run, because the loop steps
    // through them with a single index and waits for an exact match.
    std::vector<std::pair<int, float>> moves;  // from this frame on, the axis reads this
    int frames;
    NavAction action;
    Timeline expected;
    float delta = kFrame;
    int slot = 0;
};

TEST_F(NavInputTest, TheStickPushesOncePerPushRepeatsWhileHeldAndLetsGoBelowTheRelease) {
    // At 60 frames a second the first repeat comes 24 frames after the push (0.4 s), the
    // next ones 0.12 s apart: 0.52 s is frame 31.2, so 32; 0.64 s is 38.4, so 39.
    const std::vector<StickCase> cases = {
        {"inside the dead zone", PadAxis::LeftX, {{0, 0.49f}}, 60, NavAction::Right, {}},
        {"a short push right",
         PadAxis::LeftX,
         {{2, 0.5f}, {5, 0.0f}},
         30,
         NavAction::Right,
         {{2}, {5}, {}}},
        {"full travel left",
         PadAxis::LeftX,
         {{1, -1.0f}, {3, 0.0f}},
         10,
         NavAction::Left,
         {{1}, {3}, {}}},
        {"LeftY negative is up",
         PadAxis::LeftY,
         {{1, -0.8f}, {3, 0.0f}},
         10,
         NavAction::Up,
         {{1}, {3}, {}}},
        {"LeftY positive is down",
         PadAxis::LeftY,
         {{1, 0.8f}, {3, 0.0f}},
         10,
         NavAction::Down,
         {{1}, {3}, {}}},
        {"no move the other way", PadAxis::LeftX, {{1, 1.0f}, {3, 0.0f}}, 10, NavAction::Left, {}},
        {"wobbling between release and press is one push",
         PadAxis::LeftX,
         {{1, 0.55f}, {2, 0.4f}, {3, 0.52f}, {4, 0.36f}, {5, 0.6f}, {6, 0.34f}, {7, 0.51f}},
         10,
         NavAction::Right,
         {{1, 7}, {6}, {}}},
        {"held on repeats after the delay, then at the rate",
         PadAxis::LeftX,
         {{0, 0.9f}, {45, 0.1f}},
         60,
         NavAction::Right,
         {{0, 24, 32, 39}, {45}, {24, 32, 39}}},
        {"a release starts the delay over",
         PadAxis::LeftX,
         {{0, 0.9f}, {20, 0.0f}, {21, 0.9f}, {50, 0.0f}},
         60,
         NavAction::Right,
         {{0, 21, 45}, {20, 50}, {45}}},
        {"the repeat follows game time, not frames",
         PadAxis::LeftX,
         {{0, 0.9f}, {22, 0.0f}},
         30,
         NavAction::Right,
         {{0, 12, 16, 20}, {22}, {12, 16, 20}},
         1.0f / 30.0f},
        {"pad 2's stick counts the same",
         PadAxis::LeftY,
         {{3, -0.7f}, {4, 0.0f}},
         10,
         NavAction::Up,
         {{3}, {4}, {}},
         kFrame,
         1},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases end with the stick still pushed, such as the wobbling one at 0.51, and that
        // hold would otherwise run on into the next case.
        Input::reset();
        Input::connectPad(c.slot);
        Timeline seen;
        std::size_t nextMove = 0;
        for (int f = 0; f < c.frames; ++f) {
            frame(
                [&] {
                    // Nothing is set on the frames between two moves, so the axis has to keep its
                    // last value for a hold to last.
                    while (nextMove < c.moves.size() && c.moves[nextMove].first == f)
                        Input::setPadAxis(c.slot, c.axis, c.moves[nextMove++].second);
                },
                c.delta);
            // The three checks are independent, since one frame can count as both a press and a
            // repeat.
            if (NavInput::down(c.action))
                seen.downs.push_back(f);
            if (NavInput::up(c.action))
                seen.ups.push_back(f);
            if (NavInput::repeated(c.action))
                seen.repeats.push_back(f);
        }
        EXPECT_EQ(seen.downs, c.expected.downs);
        EXPECT_EQ(seen.ups, c.expected.ups);
        EXPECT_EQ(seen.repeats, c.expected.repeats);
    }
}

// Each source goes through three frames: pressed, left alone, released. Those listed with Count
// must trigger no action at all.
TEST_F(NavInputTest, KeysAndPadButtonsReduceToTheirActions) {
    struct Source {
        const char* name;
        std::function<void(bool)> set;
        NavAction action;  // NavAction::Count: none
    };
    // The returned function outlives this call, so the key is captured by value. The pad helper
    // does the same with its slot and button.
    auto key = [](Key k) { return [k](bool d) { Input::setKey(k, d); }; };
    auto pad = [](int slot, PadButton b) {
        return [slot, b](bool d) { Input::setPadButton(slot, b, d); };
    };
    const std::vector<Source> sources = {
        {"A", key(Key::A), NavAction::Confirm},
        {"Return", key(Key::Return), NavAction::Confirm},
        {"Space", key(Key::Space), NavAction::Confirm},
        {"Select", key(Key::Select), NavAction::Confirm},
        {"keypad Enter", key(Key::Enter), NavAction::Confirm},
        {"Joy1Button0", key(Key::Joy1Button0), NavAction::Confirm},
        {"Joy2Button0", key(Key::Joy2Button0), NavAction::Confirm},
        {"pad 1 A", pad(0, PadButton::A), NavAction::Confirm},
        {"pad 2 A", pad(1, PadButton::A), NavAction::Confirm},
        {"Escape", key(Key::Escape), NavAction::Back},
        {"S", key(Key::S), NavAction::Back},
        {"pad 1 B", pad(0, PadButton::B), NavAction::Back},
        {"pad 2 Back", pad(1, PadButton::Back), NavAction::Back},
        {"Up", key(Key::Up), NavAction::Up},
        {"Down", key(Key::Down), NavAction::Down},
        {"Left", key(Key::Left), NavAction::Left},
        {"Right", key(Key::Right), NavAction::Right},
        {"pad 1 d-pad up", pad(0, PadButton::DpadUp), NavAction::Up},
        {"pad 2 d-pad right", pad(1, PadButton::DpadRight), NavAction::Right},
        {"F11", key(Key::F11), NavAction::Count},
        {"pad 1 X", pad(0, PadButton::X), NavAction::Count},
        {"pad 1 Y", pad(0, PadButton::Y), NavAction::Count},
        {"pad 2 Start", pad(1, PadButton::Start), NavAction::Count},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        Input::reset();
        Input::connectPad(0);
        Input::connectPad(1);
        frame([&] { s.set(true); });
        // Every action is asked, not just the expected one, so a source that also sets off a
        // second action fails. For Count entries no action matches and all must be false.
        for (int a = 0; a < static_cast<int>(NavAction::Count); ++a) {
            const auto action = static_cast<NavAction>(a);
            const bool mine = action == s.action;
            EXPECT_EQ(NavInput::down(action), mine) << NavInput::actionName(action);
            EXPECT_EQ(NavInput::held(action), mine) << NavInput::actionName(action);
        }
        // One idle frame is far short of the 0.4 s delay, so even the arrows show no new press
        // here, only the hold.
        frame();
        if (s.action != NavAction::Count) {
            EXPECT_FALSE(NavInput::down(s.action));
            EXPECT_TRUE(NavInput::held(s.action));
        }
        frame([&] { s.set(false); });
        if (s.action != NavAction::Count) {
            EXPECT_TRUE(NavInput::up(s.action));
            EXPECT_FALSE(NavInput::held(s.action));
        }
    }
}

// An action goes down when its first source is pressed and up when its last one is released.
// Whatever joins or leaves in between makes no edge.
TEST_F(NavInputTest, SourcesOfOneActionMergeIntoOnePressAndOneRelease) {
    Input::connectPad(0);
    // Return held, then Space and pad A join and leave: still the one press.
    frame([] { Input::setKey(Key::Return, true); });
    EXPECT_TRUE(NavInput::down(NavAction::Confirm));
    frame([] { Input::setKey(Key::Space, true); });
    EXPECT_FALSE(NavInput::down(NavAction::Confirm));
    // Button A is pressed and released within the frame while Return and Space hold the action, so
    // neither edge may show.
    frame([] {
        Input::setPadButton(0, PadButton::A, true);
        Input::setPadButton(0, PadButton::A, false);
    });
    EXPECT_FALSE(NavInput::down(NavAction::Confirm) || NavInput::up(NavAction::Confirm));
    // Space is still down, so the action outlives the key that started it.
    frame([] { Input::setKey(Key::Return, false); });
    EXPECT_FALSE(NavInput::up(NavAction::Confirm));
    EXPECT_TRUE(NavInput::held(NavAction::Confirm));
    frame([] { Input::setKey(Key::Space, false); });
    EXPECT_TRUE(NavInput::up(NavAction::Confirm));
    EXPECT_FALSE(NavInput::held(NavAction::Confirm));

    // A tap within one frame is a press and a release, as the shot needs.
    frame([] {
        Input::setKey(Key::Select, true);
        Input::setKey(Key::Select, false);
    });
    EXPECT_TRUE(NavInput::down(NavAction::Confirm));
    EXPECT_TRUE(NavInput::up(NavAction::Confirm));
    EXPECT_FALSE(NavInput::held(NavAction::Confirm));

    // The d-pad and the stick hold one direction together; either keeps it held.
    frame([] { Input::setPadButton(0, PadButton::DpadLeft, true); });
    EXPECT_TRUE(NavInput::down(NavAction::Left));
    frame([] { Input::setPadAxis(0, PadAxis::LeftX, -1.0f); });
    EXPECT_FALSE(NavInput::down(NavAction::Left));
    // The stick is still at full travel left, so letting go of the d-pad is not the last release.
    frame([] { Input::setPadButton(0, PadButton::DpadLeft, false); });
    EXPECT_FALSE(NavInput::up(NavAction::Left));
    EXPECT_TRUE(NavInput::held(NavAction::Left));
    // Pulling the pad out lets go of the stick too.
    frame([] { Input::disconnectPad(0); });
    EXPECT_TRUE(NavInput::up(NavAction::Left));
    EXPECT_FALSE(NavInput::held(NavAction::Left));
}

TEST_F(NavInputTest, HeldArrowsRepeatButConfirmAndBackNever) {
    std::vector<int> leftDowns;
    int confirmDowns = 0;
    int backDowns = 0;
    for (int f = 0; f < 120; ++f) {
        frame([f] {
            // The keys are set once and never released, so any press seen after frame 0 can only
            // be a repeat.
            if (f == 0) {
                Input::setKey(Key::Left, true);
                Input::setKey(Key::A, true);
                Input::setKey(Key::Escape, true);
            }
        });
        if (NavInput::down(NavAction::Left))
            leftDowns.push_back(f);
        confirmDowns += NavInput::down(NavAction::Confirm) ? 1 : 0;
        backDowns += NavInput::down(NavAction::Back) ? 1 : 0;
        EXPECT_FALSE(NavInput::repeated(NavAction::Confirm) || NavInput::repeated(NavAction::Back));
    }
    EXPECT_EQ(confirmDowns, 1);
    EXPECT_EQ(backDowns, 1);
    // Stops the test before the indexing below could read past a list that is too short.
    ASSERT_GE(leftDowns.size(), 3u);
    EXPECT_EQ(leftDowns[0], 0);
    EXPECT_EQ(leftDowns[1], 24);
    // Repeats at 0.4 s + k × 0.12 s up to frame 119 (1.98 s): k from 0 to 13.
    EXPECT_EQ(leftDowns.size(), 1u + 14u);
}

TEST_F(NavInputTest, ResetForgetsAPushedStickAndUpdatingDoesNotAllocate) {
    Input::connectPad(1);
    frame([] { Input::setPadAxis(1, PadAxis::LeftY, 1.0f); });
    ASSERT_TRUE(NavInput::held(NavAction::Down));
    Input::reset();
    // No frame runs between the reset and this check, so Input::reset alone must clear the derived
    // actions too.
    EXPECT_FALSE(NavInput::held(NavAction::Down) || NavInput::down(NavAction::Down));
    Input::connectPad(1);

    // Read after the pad is connected, so only the frames themselves are counted. The lambda in
    // the loop captures a single int, which common libraries store inside std::function; a large
    // capture could allocate by itself and spoil the count.
    const std::uint64_t before = engine::allocationCount();
    int moves = 0;
    for (int f = 0; f < 200; ++f) {
        frame([f] {
            // The stick changes sides every ten frames: right on 0 to 9, left on 10 to 19, and so
            // on. Ten frames are about 0.17 s, too short for a repeat, so 200 frames give exactly
            // 20 presses.
            Input::setPadAxis(1, PadAxis::LeftX, (f / 10) % 2 == 0 ? 0.9f : -0.9f);
            // Space goes down on every third frame and up on the next, so Confirm keeps changing
            // as well. It is not part of the moves counted.
            Input::setKey(Key::Space, f % 3 == 0);
        });
        moves += NavInput::down(NavAction::Left) + NavInput::down(NavAction::Right);
    }
    EXPECT_EQ(engine::allocationCount() - before, 0u);
    EXPECT_EQ(moves, 20);
}

}  // namespace
