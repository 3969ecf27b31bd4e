// The autoplay: its hand (timing noise, planning, landing input) on its own, the windows it aims
// from, and the game binary playing itself headless.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/app/autoplay_input.h"
#include "engine/core/random.h"
#include "engine/di/container.h"
#include "engine/resources/json_reader.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/level.h"
#include "game/course/levels_manager.h"
#include "game/flow/autoplay/autoplay_brain.h"
#include "game/flow/autoplay/course_windows.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/menus/menu_event.h"
#include "game/services/ads_ctrl.h"
#include "game_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::AutoplayHand;
using engine::Input;

// The tests share this one step: the hand turns milliseconds into frames with it and the loop is
// run with it, so bounds given in frames hold in both places.
constexpr double kFrame = 1.0 / 60.0;

TEST(AutoplayHand, TimingErrorStaysWithinItsBoundInWholeFramesAndReachesBothEnds) {
    // The cases sit on both sides of the rounding point: 8 ms is 0.48 of a frame and gives 0, 9 ms
    // is 0.54 and gives 1. Further up, 40 ms is 2.4 frames and gives 2, 80 ms is 4.8 and gives 5.
    struct Case {
        int ms;
        int frames;  // the bound: ms rounded to frames of 1/60 s
    } cases[] = {{0, 0}, {8, 0}, {9, 1}, {40, 2}, {80, 5}, {1000, 60}};
    for (const Case& c : cases) {
        AutoplayHand hand(11, c.ms, kFrame);
        EXPECT_EQ(hand.jitterFrames(), c.frames) << c.ms;
        // Both start at 0, so with a bound of 0 they stay there and the checks on the two ends
        // still hold.
        int low = 0;
        int high = 0;
        long sum = 0;
        // Enough draws to meet both ends even at 1000 ms, where a uniform draw has 121 possible
        // offsets. The seed is fixed, so the outcome is the same on every run.
        for (int i = 0; i < 4000; ++i) {
            const int offset = hand.drawOffset();
            ASSERT_LE(std::abs(offset), c.frames) << c.ms;
            low = std::min(low, offset);
            high = std::max(high, offset);
            sum += offset;
        }
        EXPECT_EQ(low, -c.frames) << c.ms;
        EXPECT_EQ(high, c.frames) << c.ms;
        // Uniform around the planned time: no lean either way.
        EXPECT_NEAR(static_cast<double>(sum) / 4000.0, 0.0, 0.1 + c.frames * 0.05) << c.ms;
    }
}

TEST(AutoplayHand, NoiseFollowsTheSeedAndLeavesTheGamesStreamAlone) {
    // The first two values after this seed are kept as the reference. Seeding again below puts the
    // stream back to its start before the hands draw.
    engine::Random::seed(7);
    const float first = engine::Random::value();
    const float second = engine::Random::value();

    engine::Random::seed(7);
    // The first two hands differ in nothing and must agree draw for draw; the third differs only
    // in its seed.
    AutoplayHand a(7, 80, kFrame);
    AutoplayHand b(7, 80, kFrame);
    AutoplayHand c(8, 80, kFrame);
    int differ = 0;
    for (int i = 0; i < 200; ++i) {
        const int x = a.drawOffset();
        EXPECT_EQ(x, b.drawOffset());
        differ += x != c.drawOffset();
    }
    // At 80 ms there are 11 possible offsets, so unrelated streams agree by chance about once in
    // 11 draws. Some 180 differences are expected, and 100 leaves wide room.
    EXPECT_GT(differ, 100);
    // Two hundred draws of noise later the game's numbers are the ones the seed gives.
    EXPECT_EQ(engine::Random::value(), first);
    EXPECT_EQ(engine::Random::value(), second);
}

TEST(AutoplayHand, PlannedInputLandsInOrderNeverInThePastAndNeverTwoInOneFrame) {
    // Input is state shared by the whole process, so it is cleared before the test and again at
    // its end.
    Input::reset();
    AutoplayHand hand(1, 0, kFrame);
    hand.afterFrame(9);  // frame 9 has run: the earliest is 10
    // Frame 4 is already over, so the press moves to the first frame still to come. The returned
    // number is the frame the input will really land on.
    EXPECT_EQ(hand.press(4), 10u);
    // Frame 10 is taken by the press. Moving the release to 11 keeps the press visible for a whole
    // frame.
    EXPECT_EQ(hand.release(10), 11u);  // after its press
    EXPECT_EQ(hand.press(20), 20u);
    hand.pointerTo({30.0f, 40.0f});
    // Two presses and one release: moving the pointer takes no place in the queue.
    EXPECT_EQ(hand.pending(), 3u);

    struct Seen {
        bool down, up, held;
    };
    // Plays one frame in the order the in-game test uses too: beginFrame first, then the hand's
    // input, then the reading. The flags returned are therefore those of this frame alone.
    auto frame = [&](std::uint64_t f) {
        Input::beginFrame();
        hand.applyFor(f);
        return Seen{Input::pointerDown(), Input::pointerUp(), Input::pointerHeld()};
    };
    Seen s = frame(10);
    EXPECT_TRUE(s.down && s.held && !s.up);
    EXPECT_EQ(Input::pointerPosition(), engine::Vec2(30.0f, 40.0f));
    s = frame(11);
    EXPECT_TRUE(s.up && !s.held && !s.down);
    // The second press waits for frame 20. Until then nothing may leak out early, and the pointer
    // must stay up after its release.
    for (std::uint64_t f = 12; f < 20; ++f) {
        s = frame(f);
        EXPECT_FALSE(s.down || s.up || s.held) << f;
    }
    s = frame(20);
    EXPECT_TRUE(s.down);
    // An input leaves the queue once it is applied. The fill below counts on this, since it needs
    // all the places free.
    EXPECT_EQ(hand.pending(), 0u);

    // A full queue drops what comes next rather than grow.
    for (std::size_t i = 0; i < AutoplayHand::kMaxPending; ++i)
        EXPECT_NE(hand.release(100 + i), 0u);
    // Zero is the answer for a refused input, which is why the loop above checks that each
    // accepted release gives something else.
    EXPECT_EQ(hand.press(200), 0u);
    EXPECT_EQ(hand.pending(), AutoplayHand::kMaxPending);
    Input::reset();
}

TEST(AutoplayHand, ATimedEventLandsInTheFrameWhoseStartIsNearestItsTimeWhateverTheFrames) {
    // Frame starts 0, 0.010, 0.060, 0.080, 0.120, 0.136, 0.236: uneven, as in a window.
    const std::vector<double> deltas = {0.010, 0.050, 0.020, 0.040, 0.016, 0.100, 0.016};
    struct Case {
        double time;
        std::uint64_t frame;  // the frame it lands in
    };
    const Case cases[] = {
        {-1.0, 1},     // in the past: the next frame
        {0.034, 1},    // 0.010 is 24 ms away, 0.060 is 26 ms away
        {0.036, 2},
        {0.075, 3},
        {0.127, 4},    // 0.120 is 7 ms away, 0.136 is 9 ms away
        {0.129, 5},
        {0.180, 5},
        {0.190, 6},
    };
    for (const Case& c : cases) {
        Input::reset();
        engine::Time::clock() = {};
        AutoplayHand hand(1, 0, kFrame);
        hand.afterFrame(0);
        ASSERT_TRUE(hand.pressAt(c.time));
        std::uint64_t landed = 0;
        for (std::uint64_t f = 1; f < deltas.size() && landed == 0; ++f) {
            engine::Time::clock().time += deltas[f - 1];
            Input::beginFrame();
            hand.applyFor(f, deltas[f]);
            if (Input::pointerDown())
                landed = f;
        }
        EXPECT_EQ(landed, c.frame) << "planned at " << c.time;
    }
    // A press and a release due together still take a frame each.
    Input::reset();
    engine::Time::clock() = {};
    AutoplayHand hand(1, 0, kFrame);
    hand.afterFrame(0);
    hand.pressAt(0.0);
    hand.releaseAt(0.0);
    Input::beginFrame();
    hand.applyFor(1, kFrame);
    EXPECT_TRUE(Input::pointerDown() && !Input::pointerUp());
    Input::beginFrame();
    hand.applyFor(2, kFrame);
    EXPECT_TRUE(Input::pointerUp());
    Input::reset();
    engine::Time::clock() = {};
}

TEST(AutoplayHand, AJitteredPlanStillKeepsItsOrder) {
    AutoplayHand hand(5, 80, kFrame);
    hand.afterFrame(0);
    // Rounds are 20 frames apart while an offset is at most 5 frames, so one round's inputs can't
    // reach into the next round's range.
    for (int round = 0; round < 200; ++round) {
        const std::uint64_t base = 10 + static_cast<std::uint64_t>(round) * 20;
        // This makes base - 8 the earliest open frame, which is below base - 5, the earliest
        // jittered press. The bounds below therefore test the jitter and not the shift out of the
        // past.
        hand.afterFrame(base - 9);
        const std::uint64_t press = hand.press(base);
        const std::uint64_t release = hand.release(base + 1);
        EXPECT_GE(press, base - 5);
        EXPECT_LE(press, base + 5);
        EXPECT_GT(release, press);
        // The release is planned at base + 1 and may slip 5 frames, to base + 6. If the press drew
        // +5 and the release -5, the release would fall before its press and moves to the frame
        // after it, which is also base + 6.
        EXPECT_LE(release, std::max(press + 1, base + 6));
        Input::beginFrame();
        // Later than the latest release, base + 6, so both inputs are due before the next round
        // plans its own.
        hand.applyFor(base + 30);
    }
    Input::reset();
}

TEST(AutoplayWindows, TheNearestMeasuredWindThenTheCalmerOne) {
    Vantry::CourseWindows windows;
    Vantry::HoleShotWindows hole;
    hole.name = "Hole05";
    auto window = [](int wind, float from, float to) {
        Vantry::ShotWindow w;
        w.wind = wind;
        w.from = from;
        w.to = to;
        return w;
    };
    // Each window is two wide, so its centre names it: 31 is the one for wind 0. The last one runs
    // from 1 to -1, which makes it empty, and the search has to pass over it.
    hole.rotateAndPower = {window(-4, 10, 12), window(-2, 20, 22), window(0, 30, 32),
                           window(3, 40, 42), window(5, 1, -1)};
    hole.pull = {window(0, 60, 70)};
    windows.holes = {hole};
    // Wind 2 is nearest to 3 and gives 41. Wind -1 lies as far from 0 as from -2, and the calmer 0
    // wins with 31; in the same way -3 picks -2 over -4. Winds 5 and 16 are nearest to the empty
    // window, so they fall back to wind 3.
    struct Case {
        int wind;
        float centre;  // 0: none
    } cases[] = {{0, 31}, {1, 31}, {2, 41}, {-1, 31}, {-3, 21}, {-17, 11}, {16, 41}, {5, 41}};
    for (const Case& c : cases) {
        const Vantry::ShotWindow* w = windows.Find("Hole05", false, c.wind);
        ASSERT_NE(w, nullptr) << c.wind;
        EXPECT_FLOAT_EQ(w->Centre(), c.centre) << c.wind;
    }
    // The flag selects the pull list. Its single measured wind serves any wind asked for, here one
    // nine away.
    ASSERT_NE(windows.Find("Hole05", true, -9), nullptr);
    EXPECT_FLOAT_EQ(windows.Find("Hole05", true, -9)->Centre(), 65.0f);
    // Hole names must match in full. An unknown or empty name gives null, not some other hole's
    // window.
    EXPECT_EQ(windows.Find("Hole5", false, 0), nullptr);
    EXPECT_EQ(windows.Find("", false, 0), nullptr);
}

// The game in this process, stepped as the application steps it, with the hand around each
// frame.
class AutoplayInGame : public GameFixture {
  protected:
    // The game stops first, while the engine it was started with is still up. The tick callback
    // and the hand are then detached, the static event and control state is reset so that it can't
    // reach the next test, and the base fixture goes last because engine() is used until then.
    void TearDown() override {
        game_.stop();
        engine().loop().stages().ticks = nullptr;
        engine().setAutoplay(nullptr);
        Vantry::GameEvent::Reset();
        Vantry::GameTestEvent::Reset();
        Dellen::BallTrajectory::PullCtrl::Reset();
        Vantry::AdsCtrl::Reset();
        Vantry::MenuEvent::Reset();
        Vantry::MenuEventGameOver::Reset();
        Vantry::MenuTestEvent::Reset();
        GameFixture::TearDown();
    }
    Vantry::VantryGame game_;
};

TEST_F(AutoplayInGame, ItsOwnWorkAllocatesNothingPerFrameInPlayOrAtAGameOver) {
    // Pull with a large timing error misses often, so game overs and restarts are in the run.
    struct Case {
        const char* control;
        int jitterMs;
        // The fewest finished runs the case must show. The pull case asks for one, so its zero
        // allocations are known to cover a game over.
        int minRuns;
    } cases[] = {{"rotate", 40, 0}, {"pull", 80, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Both cases run inside one test, so the fixture is renewed by hand to give each a fresh
        // engine and cleared static state.
        TearDown();
        SetUp();
        engine::Random::seed(3);
        AutoplayHand hand(3, c.jitterMs, kFrame);
        // The hand is attached before the game starts; the check after start() expects it to have
        // its brain by then.
        engine().setAutoplay(&hand);
        engine().setLaunchOption("control", c.control);
        engine().loop().stages().ticks = [this] { game_.tick(); };
        game_.start(engine());
        ASSERT_TRUE(hand.brain());
        std::uint64_t ownAllocations = 0;
        for (std::uint64_t frame = 0; frame < 4000; ++frame) {
            Input::beginFrame();
            // The counter is read around the hand's two calls only. What the game allocates inside
            // runFrame falls between the two measurements and is left out.
            std::uint64_t before = engine::allocationCount();
            hand.applyFor(frame);
            const std::uint64_t landing = engine::allocationCount() - before;
            engine().loop().runFrame(static_cast<float>(kFrame));
            before = engine::allocationCount();
            hand.afterFrame(frame);
            // The first frames size what is kept (the windows are read before the first one).
            if (frame >= 60)
                ownAllocations += landing + engine::allocationCount() - before;
        }
        EXPECT_EQ(ownAllocations, 0u);
        const auto* player = dynamic_cast<const Vantry::AutoplayPlayer*>(hand.brain());
        ASSERT_NE(player, nullptr);
        // An idle brain would allocate nothing either, so the run must also have played well
        // enough to hole five.
        EXPECT_GE(player->GetStats().holed, 5);
        EXPECT_GE(player->GetStats().runs, c.minRuns);
        // The hand goes with this case: the game lets go of it first.
        game_.stop();
        engine().setAutoplay(nullptr);
    }
}

// The throws of the pull control, as the game receives them.
engine::Vec2 gLastThrow;
int gThrows = 0;
void recordThrow(engine::Vec2 velocity) {
    gLastThrow = velocity;
    ++gThrows;
}

// The wind the HUD shows decides which measured window the autoplay aims from: a tailwind's
// (positive, the arrow pointing right) or a headwind's (negative). Windows made up for the first
// hole, far apart, show which one it took.
TEST_F(AutoplayInGame, TheShownWindsSignPicksTheWindowOfThatWind) {
    constexpr int kWind = 6;
    struct Case {
        const char* control;
        int wind;
        float aim;  // the centre of the window measured at that wind, degrees
    };
    const Case cases[] = {{"pull", kWind, 30.0f},   {"pull", -kWind, 60.0f},
                          {"pull", 0, 45.0f},       {"rotate", kWind, 25.0f},
                          {"rotate", -kWind, 65.0f}, {"rotate", 0, 45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " at wind " + std::to_string(c.wind));
        TearDown();
        SetUp();
        engine().prefs().setInt("IsTutorialPassed", 1);
        AutoplayHand hand(1, 0, kFrame);
        engine().setAutoplay(&hand);
        engine().setLaunchOption("control", c.control);
        engine().loop().stages().ticks = [this] { game_.tick(); };
        game_.start(engine());
        engine::Container& container = *game_.container();
        // Every hole gets exactly this wind.
        ASSERT_TRUE(engine::readRecordText(
            c.wind == 0 ? std::string(R"({"windFreq": 0})")
                        : R"({"windFreq": 1, "minSpeed": )" + std::to_string(c.wind) +
                              R"(, "maxSpeed": )" + std::to_string(c.wind + 1) + "}",
            *container.resolve<Vantry::WindSpeedGenerator::Settings>(), "wind"));

        const std::string hole = container.resolve<Vantry::LevelsManager>()->CurrentLevel()->Name();
        auto window = [](int wind, float centre) {
            Vantry::ShotWindow w;
            w.wind = wind;
            w.power = 3;
            w.length = 1.5f;
            w.from = centre - 2.0f;
            w.to = centre + 2.0f;
            return w;
        };
        auto windows = std::make_shared<Vantry::CourseWindows>();
        Vantry::HoleShotWindows made;
        made.name = hole;
        made.pull = {window(-kWind, 60.0f), window(0, 45.0f), window(kWind, 30.0f)};
        made.rotateAndPower = {window(-kWind, 65.0f), window(0, 45.0f), window(kWind, 25.0f)};
        windows->holes = {made};
        Vantry::AutoplayPlayer player(container, windows);
        hand.setBrain(&player);

        gThrows = 0;
        Dellen::BallTrajectory::PullCtrl::OnThrowBall.add(&recordThrow);
        auto cursor = container.resolve<Vantry::PunchCursor>();
        float stoppedAt = -1.0f;
        int shownWind = 99;
        for (std::uint64_t frame = 0; frame < 900 && gThrows == 0 && stoppedAt < 0.0f; ++frame) {
            Input::beginFrame();
            hand.applyFor(frame);
            engine().loop().runFrame(static_cast<float>(kFrame));
            hand.afterFrame(frame);
            shownWind = player.ShownWind();
            // The arrow stands still where the press stopped it while the power dots pulse.
            if (cursor->CurrentState() == Vantry::PunchStates::Power)
                stoppedAt = cursor->PunchDirHolder()->localAngleZ();
        }
        EXPECT_EQ(shownWind, c.wind);
        const bool pull = std::string(c.control) == "pull";
        if (pull) {
            ASSERT_EQ(gThrows, 1);
            const float thrown = std::atan2(gLastThrow.y, gLastThrow.x) * 57.29578f;
            EXPECT_NEAR(thrown, c.aim, 3.0f);
        } else {
            ASSERT_GE(stoppedAt, 0.0f) << "no press";
            EXPECT_NEAR(stoppedAt, c.aim, 3.0f);
        }
        hand.setBrain(nullptr);
        game_.stop();
        engine().setAutoplay(nullptr);
    }
}

TEST_F(AutoplayInGame, ItPlaysAsWellWhenFramesAreUneven) {
    // A window's frames: every length from 8 to 40 ms, in a repeating shuffle.
    const float deltas[] = {0.016f, 0.031f, 0.009f, 0.022f, 0.040f, 0.013f, 0.018f,
                            0.027f, 0.008f, 0.035f, 0.016f, 0.020f, 0.011f, 0.025f};
    for (const char* control : {"rotate", "pull"}) {
        SCOPED_TRACE(control);
        TearDown();
        SetUp();
        engine::Random::seed(5);
        AutoplayHand hand(5, 0, kFrame);
        engine().setAutoplay(&hand);
        engine().setLaunchOption("control", control);
        engine().loop().stages().ticks = [this] { game_.tick(); };
        game_.start(engine());
        for (std::uint64_t frame = 0; frame < 5000; ++frame) {
            const float delta = deltas[frame % std::size(deltas)];
            Input::beginFrame();
            hand.applyFor(frame, delta);
            engine().loop().runFrame(delta);
            hand.afterFrame(frame);
        }
        const auto* player = dynamic_cast<const Vantry::AutoplayPlayer*>(hand.brain());
        ASSERT_NE(player, nullptr);
        const auto& stats = player->GetStats();
        ASSERT_GE(stats.shots, 10);
        // Headless at a steady 1/60 s it holes over 99 %; the last shot may still be flying.
        EXPECT_GE(stats.holed, stats.shots - 2) << stats.holed << " of " << stats.shots;
        game_.stop();
        engine().setAutoplay(nullptr);
    }
}

// The game binary, headless, as tools run it.
class AutoplayRun : public ::testing::Test {
  protected:
    struct Result {
        // Kept when the process could not be started or did not exit normally. It matches neither
        // 0 nor 2, so such a run fails the status checks.
        int status = -1;
        std::string output;
    };

    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/vantry-autoplay-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    Result run(const std::string& args) const {
        // Standard error is folded into standard output, so messages on either stream end up in
        // the result. The shell splits the arguments at spaces, and paths are passed without
        // quotes.
        const std::string command = std::string(VANTRY_GAME_BINARY) + " --headless --no-draw " +
                                    args + " 2>&1";
        Result result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return result;
        char buffer[4096];
        std::size_t n;
        // The pipe is read to its end before pclose waits; a child with much to say could
        // otherwise block on a full pipe and never exit.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, n);
        const int raw = pclose(pipe);
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return result;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // A fresh player's data folder of its own for each name.
    std::string data(const std::string& name) const { return " --data-dir " + path(name); }
    nlohmann::json report(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Exceptions are off, so a missing or broken report comes back as a discarded value and
        // the caller's checks fail on it.
        return nlohmann::json::parse(ss.str(), nullptr, false);
    }

    fs::path dir_;
};

TEST_F(AutoplayRun, RefusedWithAScriptAndForBadJitter) {
    // The script really exists, so a refusal can't come from a file that failed to open.
    std::ofstream(dir_ / "s.txt") << "0 press\n";
    for (const char* args :
         {"--autoplay --play-input S", "--play-input S --autoplay --autoplay-jitter 40",
          "--autoplay-jitter 40", "--autoplay --autoplay-jitter -1",
          "--autoplay --autoplay-jitter 1001", "--autoplay --autoplay-jitter 4.5",
          "--autoplay --autoplay-jitter"}) {
        // The lone S stands for the script's path and is swapped here, keeping the space before
        // it. Cases without it go through unchanged. In the last case the jitter option is
        // followed directly by --data-dir, which is no number.
        std::string a = args;
        if (std::size_t s = a.find(" S"); s != std::string::npos)
            a.replace(s + 1, 1, path("s.txt"));
        Result r = run(a + data("d") + " --frames 5 --report " + path("never.json"));
        EXPECT_EQ(r.status, 2) << args;
        // One line says what is wrong; the usage line follows it.
        EXPECT_EQ(r.output.find("vantry-golf: "), 0u) << args << r.output;
        EXPECT_NE(r.output.find("--autoplay"), std::string::npos) << args << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 2) << args << r.output;
        // The refusal has to come before any playing, so no report is written.
        EXPECT_FALSE(fs::exists(dir_ / "never.json")) << args;
    }
}

TEST_F(AutoplayRun, ARecordedRunReplaysToTheSameReportWithBothControls) {
    for (const char* control : {"rotate", "pull"}) {
        const std::string common = std::string(" --frames 2400 --seed 5 --control ") + control;
        Result a = run("--autoplay --autoplay-jitter 40" + common + data(std::string("a") + control) +
                       " --record-input " + path("rec.txt") + " --report " + path("a.json"));
        ASSERT_EQ(a.status, 0) << control << a.output;
        Result b = run(common + data(std::string("b") + control) + " --play-input " +
                       path("rec.txt") + " --report " + path("b.json"));
        ASSERT_EQ(b.status, 0) << control << b.output;
        nlohmann::json ra = report("a.json");
        nlohmann::json rb = report("b.json");
        ASSERT_TRUE(ra.contains("autoplay")) << control;
        EXPECT_GE(ra["autoplay"]["shots"].get<int>(), 3) << control;
        EXPECT_FALSE(rb.contains("autoplay")) << control;
        ra.erase("autoplay");
        rb.erase("replay");
        EXPECT_EQ(ra, rb) << control;
        EXPECT_TRUE(ra["log"]["errors"].empty()) << control << ra["log"]["errors"];
    }
}

TEST_F(AutoplayRun, TheTimingErrorNeverChangesTheCourse) {
    // The tutorial's wide window holes at any jitter here, so both runs are on the second hole
    // with the same run behind them: its laying and its wind come from the course's draws.
    nlohmann::json reports[2];
    const int jitters[2] = {0, 80};
    for (int i = 0; i < 2; ++i) {
        const std::string name = "r" + std::to_string(i) + ".json";
        Result r = run("--autoplay --frames 400 --seed 12 --autoplay-jitter " +
                       std::to_string(jitters[i]) + data("d" + std::to_string(i)) + " --report " +
                       path(name));
        ASSERT_EQ(r.status, 0) << r.output;
        reports[i] = report(name);
        // A level score of 2 means one hole has been sunk, and the Start state that the ball is
        // ready on the next. Without both checks the comparisons below could set different holes
        // against each other.
        ASSERT_EQ(reports[i]["game"]["levelScore"], 2) << jitters[i];
        ASSERT_EQ(reports[i]["ball"]["state"], "Start") << jitters[i];
    }
    EXPECT_EQ(reports[0]["level"], reports[1]["level"]);
    EXPECT_EQ(reports[0]["wind"]["speed"], reports[1]["wind"]["speed"]);
    EXPECT_EQ(reports[0]["autoplay"]["jitterMs"], 0);
    EXPECT_EQ(reports[1]["autoplay"]["jitterMs"], 80);
}

TEST_F(AutoplayRun, AShortRunHolesTheFirstHoleWithEitherControl) {
    // The empty name leaves the --control option out altogether, which tests the default.
    for (const char* control : {"rotate", "pull", ""}) {
        const std::string name = std::string("first-") + control + ".json";
        Result r = run(std::string("--autoplay --frames 400 --seed 12") +
                       (*control ? std::string(" --control ") + control : std::string()) +
                       data(std::string("d-") + control) + " --report " + path(name));
        ASSERT_EQ(r.status, 0) << control << r.output;
        nlohmann::json rep = report(name);
        const nlohmann::json& a = rep["autoplay"];
        // With no control given, RotateAndPower is expected, so only "pull" maps to the other
        // name.
        EXPECT_EQ(a["control"], std::string(control) == "pull" ? "Pull" : "RotateAndPower");
        // The tutorial first, then whatever came next: every shot went in but the last, which
        // may still be on its way.
        EXPECT_GE(a["holed"].get<int>(), 1) << control;
        EXPECT_GE(a["holed"].get<int>(), a["shots"].get<int>() - 1) << control;
        EXPECT_EQ(a["runs"], 0) << control;
        // The level score starts at 1 and rises by one with each hole, so one holed gives 2. This
        // ties the autoplay's own count to the game's.
        EXPECT_EQ(rep["game"]["levelScore"].get<int>(), a["holed"].get<int>() + 1) << control;
        EXPECT_TRUE(rep["log"]["errors"].empty()) << control << rep["log"]["errors"];
    }
}

// A theme's ball flies otherwise (Space's falls at 0.85 of the gravity), so the autoplay aims
// from the applied theme's windows: without a timing error it holes nearly every shot there too.
TEST_F(AutoplayRun, UnderAnotherThemeItAimsFromThatThemesWindows) {
    struct Case {
        const char* theme;
        const char* control;
    } cases[] = {{"space", "pull"}, {"space", "rotate"}, {"harbor", "pull"}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.theme) + "-" + c.control;
        SCOPED_TRACE(name);
        Result r = run(std::string("--autoplay --frames 6000 --seed 3 --control ") + c.control +
                       " --pref CurrentTheme=" + c.theme + data(name) + " --report " +
                       path(name + ".json"));
        ASSERT_EQ(r.status, 0) << r.output;
        nlohmann::json rep = report(name + ".json");
        const nlohmann::json& a = rep["autoplay"];
        EXPECT_GE(a["shots"].get<int>(), 15);
        // One shot may go astray (a window's edge shot by a rounding), not more.
        EXPECT_GE(a["holed"].get<int>(), a["shots"].get<int>() - 1) << a;
        EXPECT_LE(a["runs"].get<int>(), 1) << a;
        EXPECT_TRUE(rep["log"]["errors"].empty()) << rep["log"]["errors"];
    }
}

TEST_F(AutoplayRun, AfterAGameOverItRestartsAndCountsEachRun) {
    // Pull at 80 ms misses often enough to end several runs in this many frames.
    Result r = run("--autoplay --control pull --autoplay-jitter 80 --frames 5000 --seed 3" +
                   data("d") + " --report " + path("r.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    nlohmann::json rep = report("r.json");
    const nlohmann::json& a = rep["autoplay"];
    const int runs = a["runs"].get<int>();
    ASSERT_GE(runs, 2);
    // One entry for each finished run; the run still going has none, which is why the sum below
    // may fall short of the total holed.
    ASSERT_EQ(a["holesPerRun"].size(), static_cast<std::size_t>(runs));
    int holes = 0;
    for (const auto& h : a["holesPerRun"])
        holes += h.get<int>();
    // Every finished run ended on a missed shot; the run under way may have holed more since.
    EXPECT_LE(holes, a["holed"].get<int>());
    // Each finished run cost one shot that went nowhere, on top of those holed. With 6 holed and 2
    // runs over, at least 8 shots were taken.
    EXPECT_GE(a["shots"].get<int>(), a["holed"].get<int>() + runs);
    EXPECT_TRUE(rep["log"]["errors"].empty()) << rep["log"]["errors"];
    // The stored totals saw every run that ended.
    EXPECT_EQ(rep["prefs"]["GameOverCountSum"], runs) << rep["prefs"];
}

}  // namespace
