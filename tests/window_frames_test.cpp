// The window's frames in the background: hidden, minimised or (on Android) backgrounded, no
// frame runs and the game clock stands still; the first frame back takes the nominal step.
#include "engine/app/detail/window_frames.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/time.h"
#include "engine/input/detail/sdl_input.h"
#include "engine/loop/frame_loop.h"
#include "engine/routines/routine_runner.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_runner.h"

namespace {

using engine::SdlInput;
using engine::WindowFrames;
using namespace std::chrono_literals;

// Each test puts hand-made SDL events in the queue, calls pollEvents and checks what SdlInput and
// WindowFrames make of them. A poll that meets a background event blocks until the app returns or
// quits, so the event that ends the wait comes from a second thread, started with pushLater. The
// event queue and the engine's clock outlive a single test, which is why the fixture resets both
// before and after. Deltas are checked with time points computed from a start value, so they don't
// depend on how long the test really takes.
constexpr float kStep = 1.0f / 60.0f;

// SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
// number on error, so a dropped event fails here too. ASSERT leaves just this helper; the calling
// test goes on.
void pushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

class WindowFramesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        engine::Time::clock() = {};
    }
    // The join comes before the flush, or the thread could still push its event into the next
    // test's queue. Destroying a joinable std::thread would also end the program.
    void TearDown() override {
        if (later_.joinable())
            later_.join();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        engine::Time::clock() = {};
    }
    // Pushes the event from another thread a little later, while the main one may sleep on
    // events; `sent` is set just before.
    void pushLater(std::function<void()> push) {
        // Assigning to a thread that is still joinable terminates the program, so a test that
        // calls this twice must join later_ in between.
        later_ = std::thread([this, push = std::move(push)] {
            std::this_thread::sleep_for(30ms);
            // Set before the push, so that once a poll has returned because of the event, sent_
            // already reads true.
            sent_ = true;
            push();
        });
    }

    SdlInput input_;
    std::thread later_;
    std::atomic<bool> sent_{false};
};

TEST_F(WindowFramesTest, WindowAndAppEventsSayWhetherTheAppIsInTheBackground) {
    struct Case {
        const char* what;
        Uint32 type;
        Uint8 windowEvent;
        bool background;
    };
    // The rows run in order on one SdlInput, and each expectation builds on the row before. Focus
    // lost expects true because hidden left it true, and exposed expects true because the window
    // is still minimised.
    const Case cases[] = {
        {"hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, true},
        {"focus lost changes nothing", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true},
        {"shown", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, false},
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
        {"exposed changes nothing", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, true},
        {"restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false},
        {"will enter background", SDL_APP_WILLENTERBACKGROUND, 0, true},
        {"will enter foreground is not back yet", SDL_APP_WILLENTERFOREGROUND, 0, true},
        {"did enter foreground", SDL_APP_DIDENTERFOREGROUND, 0, false},
        {"did enter background", SDL_APP_DIDENTERBACKGROUND, 0, true},
        {"shown again", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, false},
    };
    EXPECT_FALSE(input_.inBackground());
    for (const Case& c : cases) {
        if (c.type == SDL_WINDOWEVENT)
            pushWindowEvent(c.windowEvent);
        else
            pushEvent(c.type);
        EXPECT_TRUE(input_.pollEvents()) << c.what;
        EXPECT_EQ(input_.inBackground(), c.background) << c.what;
    }
}

TEST_F(WindowFramesTest, NoFrameRunsInTheBackgroundAndTheClockResumesWithTheNominalStep) {
    engine::Scene scene;
    engine::RoutineRunner routines;
    engine::TweenRunner tweens;
    engine::FrameLoop loop(scene, routines, tweens);
    const auto t0 = WindowFrames::Clock::now();
    // With true the delta is measured from the time points passed in, starting at t0; the last
    // test passes false and gets the fixed step.
    WindowFrames frames(input_, kStep, true, t0);

    // In the foreground the delta is the wall time since the previous frame, at most 0.1 s.
    ASSERT_TRUE(frames.pollEvents());
    EXPECT_FALSE(frames.waited());
    EXPECT_FLOAT_EQ(frames.nextDelta(t0 + 20ms), 0.02f);
    // Measured from the previous call, at t0 + 20ms, this would be 4.98 s, so the cap applies.
    EXPECT_FLOAT_EQ(frames.nextDelta(t0 + 5s), WindowFrames::kMaxDelta);
    // Moves the game clock off its reset value, so the later comparison is with a clock that has
    // run.
    loop.runFrame(0.02f);
    const double before = engine::Time::now();

    // Minimised: the poll does not come back until the window does.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushLater([] { pushWindowEvent(SDL_WINDOWEVENT_RESTORED); });
    ASSERT_TRUE(frames.pollEvents());
    EXPECT_TRUE(sent_) << "a frame would have run while minimised";
    EXPECT_TRUE(frames.waited());
    EXPECT_FALSE(input_.inBackground());
    EXPECT_EQ(frames.resumes(), 1);
    EXPECT_DOUBLE_EQ(engine::Time::now(), before) << "the game clock stood still";

    // A minute away is not one huge step: the first frame back takes the nominal one.
    const float back = frames.nextDelta(t0 + 65s);
    EXPECT_FLOAT_EQ(back, kStep);
    loop.runFrame(back);
    EXPECT_NEAR(engine::Time::now(), before + kStep, 1e-6);
    // The frame with the nominal step still moves the reference point to t0 + 65s, which leaves 30
    // ms here.
    EXPECT_FLOAT_EQ(frames.nextDelta(t0 + 65s + 30ms), 0.03f) << "then measured again";

    // The next poll in the foreground waits for nothing.
    ASSERT_TRUE(frames.pollEvents());
    EXPECT_FALSE(frames.waited());
}

// Writes down pauses and resumes; plays nothing.
class PauseRecordingBackend final : public engine::AudioBackend {
  public:
    // Keeps a reference to the test's vector, so the backend must not be called once that vector
    // is gone.
    explicit PauseRecordingBackend(std::vector<std::string>& calls) : calls_(calls) {}
    void play(const engine::AudioSourceTag&, const engine::AudioClip&, float, bool) override {}
    void playOneShot(const engine::AudioSourceTag&, const engine::AudioClip&, float) override {}
    void stop(const engine::AudioSourceTag&) override {}
    void stopClip(const engine::AudioSourceTag&) override {}
    bool isPlaying(engine::AudioSourceId) const override { return false; }
    void setSourceVolume(engine::AudioSourceId, float) override {}
    // Recorded so that stopping the sounds instead of pausing them would break the exact
    // comparison of calls.
    void stopAll() override { calls_.push_back("stopAll"); }
    void pauseAll() override { calls_.push_back("pause"); }
    void resumeAll() override { calls_.push_back("resume"); }

  private:
    std::vector<std::string>& calls_;
};

TEST_F(WindowFramesTest, SoundIsPausedWhileInTheBackgroundAndGoesOnAfter) {
    std::vector<std::string> calls;
    engine::Audio::setBackend(std::make_unique<PauseRecordingBackend>(calls));
    WindowFrames frames(input_, kStep, true, WindowFrames::Clock::now());
    ASSERT_TRUE(frames.pollEvents());
    EXPECT_TRUE(calls.empty()) << "nothing to pause in the foreground";

    struct Case {
        const char* what;
        Uint32 away;
        Uint8 awayWindow;
        Uint32 back;
        Uint8 backWindow;
    };
    for (const Case& c :
         {Case{"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT,
               SDL_WINDOWEVENT_RESTORED},
          Case{"hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT,
               SDL_WINDOWEVENT_SHOWN},
          Case{"backgrounded", SDL_APP_DIDENTERBACKGROUND, 0, SDL_APP_DIDENTERFOREGROUND, 0}}) {
        calls.clear();
        if (c.away == SDL_WINDOWEVENT)
            pushWindowEvent(c.awayWindow);
        else
            pushEvent(c.away);
        // Lives for one pass of the loop and is written by the thread through a reference, so the
        // thread has to finish before the pass ends.
        std::atomic<bool> pausedWhileAway{false};
        pushLater([&, c] {
            // Read just before the return event is pushed, while the main thread should still be
            // waiting; afterwards the sound would already be resumed.
            pausedWhileAway = engine::Audio::paused();
            if (c.back == SDL_WINDOWEVENT)
                pushWindowEvent(c.backWindow);
            else
                pushEvent(c.back);
        });
        ASSERT_TRUE(frames.pollEvents()) << c.what;
        // Joined here rather than in TearDown, because the next pass assigns a new thread to
        // later_.
        later_.join();
        EXPECT_TRUE(pausedWhileAway) << c.what;
        EXPECT_FALSE(engine::Audio::paused()) << c.what;
        // The exact list also rules out a second pause or resume for one trip to the background.
        EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume"})) << c.what;
    }

    // Quitting from the background leaves the sound as it was before, not held.
    calls.clear();
    pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    pushLater([] { pushEvent(SDL_QUIT); });
    EXPECT_FALSE(frames.pollEvents());
    EXPECT_FALSE(engine::Audio::paused());
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume"}));
    engine::Audio::setBackend(nullptr);
}

TEST_F(WindowFramesTest, AppBackgroundOnAndroidWaitsForTheForeground) {
    WindowFrames frames(input_, kStep, true, WindowFrames::Clock::now());
    pushEvent(SDL_APP_WILLENTERBACKGROUND);
    pushEvent(SDL_APP_DIDENTERBACKGROUND);
    // The first of these two events does not end the background state, so the wait has to last
    // until the second. All four events together count as one resume.
    pushLater([] {
        pushEvent(SDL_APP_WILLENTERFOREGROUND);
        pushEvent(SDL_APP_DIDENTERFOREGROUND);
    });
    ASSERT_TRUE(frames.pollEvents());
    EXPECT_TRUE(sent_);
    EXPECT_TRUE(frames.waited());
    EXPECT_EQ(frames.resumes(), 1);
}

TEST_F(WindowFramesTest, GoingToTheBackgroundRunsTheHookOnceBeforeTheWait) {
    WindowFrames frames(input_, kStep, true, WindowFrames::Clock::now());
    // Holds one entry per call of the hook: the size gives the number of calls, and the value
    // shows whether the return event was already on its way.
    std::vector<bool> sentAtCall;
    frames.onBackground = [&] { sentAtCall.push_back(sent_); };
    ASSERT_TRUE(frames.pollEvents());
    EXPECT_TRUE(sentAtCall.empty()) << "a frame in the foreground does not run it";

    pushEvent(SDL_APP_WILLENTERBACKGROUND);
    pushEvent(SDL_APP_DIDENTERBACKGROUND);
    pushLater([] { pushEvent(SDL_APP_DIDENTERFOREGROUND); });
    ASSERT_TRUE(frames.pollEvents());
    EXPECT_EQ(sentAtCall, std::vector<bool>{false}) << "once, before the return was sent";
    ASSERT_TRUE(frames.pollEvents());
    EXPECT_EQ(sentAtCall.size(), 1u) << "the first frame back does not run it again";
}

TEST_F(WindowFramesTest, QuittingInTheBackgroundEndsTheWait) {
    WindowFrames frames(input_, kStep, true, WindowFrames::Clock::now());
    pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    pushLater([] { pushEvent(SDL_QUIT); });
    EXPECT_FALSE(frames.pollEvents());
    EXPECT_TRUE(sent_);
    // A wait ended by a quit is not counted as a return.
    EXPECT_EQ(frames.resumes(), 0);

    // A quit behind the hide in the same poll needs no wait at all.
    SdlInput other;
    WindowFrames second(other, kStep, true, WindowFrames::Clock::now());
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushEvent(SDL_QUIT);
    EXPECT_FALSE(second.pollEvents());
    EXPECT_FALSE(second.waited());
}

TEST_F(WindowFramesTest, AFixedStepIsKeptWhateverTheWallClockSays) {
    const auto t0 = WindowFrames::Clock::now();
    WindowFrames frames(input_, 0.01f, false, t0);
    // Measured time would give 0.001 s here and the 0.1 s cap on the next line.
    EXPECT_FLOAT_EQ(frames.nextDelta(t0 + 1ms), 0.01f);
    EXPECT_FLOAT_EQ(frames.nextDelta(t0 + 3s), 0.01f);
}

}  // namespace
