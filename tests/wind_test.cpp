/*
 * Checks the wind generator against a real engine: one roll per hole sets a speed, the speed shows
 * or hides a holder of streak objects, and each tick starts drifts on streaks that are at rest.
 * Tests build a generator through make, roll or set a speed, then step frames by hand and read
 * back the speed, the log and the streaks' transforms. Clock, input, random source and log are
 * process-wide, so each test begins by resetting them. Many expected numbers rest on the fixture's
 * template, its camera position and 1/60 s frames, so changing one of those moves the results of
 * several tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/resources/json_reader.h"
#include "engine/scene/scene_object.h"
#include "game/ball/wind_particle.h"
#include "game/ball/wind_speed_generator.h"
#include "game/flow/async_processor.h"
#include "game/flow/vantry_game.h"
#include "game/util/tools.h"

namespace {

using Vantry::WindSpeedGenerator;
using WindParticle = Vantry::WindSpeedGenerator::WindParticle;

// An engine over a small resources folder holding the streak template, a camera at x 6 and
// the holder and routine host objects, stepped by hand at 1/60 s with the wind ticked in the
// loop's tick stage.
class WindTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Time::clock() = {};
        engine::Input::reset();
        // A fixed seed makes the random rolls repeat from run to run, so the statistical checks
        // below give a stable result.
        engine::Random::seed(7);
        engine::Log::clear();
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown deletes whole.
        root_ = std::filesystem::temp_directory_path() /
                ("vantry-wind-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "Prefabs");
        // The temporary stream closes at the end of this statement, so the template is complete on
        // disk before anything loads it. Its alpha 0.8 and trail time 0.25 return as expected
        // values in the fading test, and its position and turn in the test of newly made streaks.
        std::ofstream(root_ / "Prefabs" / "WindParticle.prefab") << R"({
            "name": "WindParticle", "position": [1, 2, 3], "rotation": 30,
            "components": [
                {"type": "SpriteRenderer", "color": [1, 1, 1, 0.8]},
                {"type": "TrailRenderer", "time": 0.25}
            ]})";
        engine_ = std::make_unique<engine::Engine>(root_, engine::PrefStore::inMemory());
        auto cameraObject = engine_->scene().createObject("Main Camera");
        // A camera off the origin makes following it visible: the holder must take x 6 and y 0.5
        // from here while keeping its own z of 4.
        cameraObject->transform().setPosition({6, 0.5f, -10});
        cameraObject->addComponent<engine::Camera>();
        holder_ = engine_->scene().createObject("WindParticles");
        holder_->transform().setPosition({0, 0, 4});
        auto asyncObject = engine_->scene().createObject("CompositionRoot");
        async_ = asyncObject->addComponent<Vantry::AsyncProcessor>(
            Vantry::Borrowed(engine_->routines()));
    }

    void TearDown() override {
        // The generator goes before the engine because it holds a borrowed reference to the
        // engine's components.
        wind_.reset();
        engine_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // The extra fields are pasted in behind the streak count, so a non-empty argument has to begin
    // with a comma. Fields left out keep the record's defaults, and a later call replaces the
    // generator over the same engine and holder.
    void make(const std::string& extraFields = "") {
        auto settings = std::make_shared<WindSpeedGenerator::Settings>();
        const std::string json = R"({"windPartTemplate": "Prefabs/WindParticle",
                                     "qtyWindsParts": 4)" +
                                 extraFields + "}";
        ASSERT_TRUE(engine::readRecordText(json, *settings, "wind"));
        settings_ = settings;
        wind_ = std::make_shared<WindSpeedGenerator>(
            settings, std::make_shared<WindSpeedGenerator::SceneSettings>(holder_), async_,
            Vantry::Borrowed(engine_->components()));
        // Capturing the fixture rather than the pointer means the loop ticks whichever generator
        // wind_ holds at that moment, even after a second make.
        engine_->loop().stages().ticks = [this] { wind_->Tick(); };
    }

    // Thirty frames make half a second, the drift length most timing tests set.
    void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Input::beginFrame();
            engine_->loop().runFrame(1.0f / 60.0f);
        }
    }

    std::filesystem::path root_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<engine::SceneObject> holder_;
    std::shared_ptr<Vantry::AsyncProcessor> async_;
    std::shared_ptr<WindSpeedGenerator::Settings> settings_;
    std::shared_ptr<WindSpeedGenerator> wind_;
};

TEST_F(WindTest, NewRecordsHoldTheDefaults) {
    WindSpeedGenerator::Settings defaults;
    EXPECT_FLOAT_EQ(defaults.WindFreq(), 0.4f);
    EXPECT_EQ(defaults.MinSpeed(), -17);
    EXPECT_EQ(defaults.MaxSpeed(), 17);
    EXPECT_FLOAT_EQ(defaults.WindCoef(), 1.5f);
    EXPECT_EQ(defaults.QtyWindsParts(), 13);
    EXPECT_FLOAT_EQ(defaults.DuratMin(), 1.0f);
    EXPECT_FLOAT_EQ(defaults.DuratMax(), 1.5f);
    EXPECT_FLOAT_EQ(defaults.YMinPos(), -5.0f);
    EXPECT_FLOAT_EQ(defaults.YMaxPos(), 7.0f);
    EXPECT_FLOAT_EQ(defaults.XMinPos(), -10.0f);
    EXPECT_FLOAT_EQ(defaults.XMaxPos(), 10.0f);
    EXPECT_FLOAT_EQ(defaults.ZPos(), -10.0f);
}

TEST_F(WindTest, TheStreaksAreMadeOnceUnderTheHiddenHolder) {
    make();
    ASSERT_EQ(wind_->WindParts().size(), 4u);
    EXPECT_EQ(holder_->childCount(), 4u);
    EXPECT_FALSE(holder_->activeSelf());
    for (const auto& part : wind_->WindParts()) {
        engine::SceneObject* object = part->Object();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->parent(), holder_.get());
        // The template's own x and y, no turn, local z from the settings.
        EXPECT_EQ(object->transform().position().x, 1.0f);
        EXPECT_EQ(object->transform().position().y, 2.0f);
        EXPECT_EQ(object->transform().localPosition().z, -10.0f);
        EXPECT_NEAR(object->transform().rotation().zDegrees(), 0.0f, 1e-4f);
    }
    EXPECT_EQ(wind_->CurrWindSpeed(), 0);
    EXPECT_EQ(wind_->AddToVelocity(), 0.0f);
}

TEST_F(WindTest, AboutSixHolesInTenHaveNoWindAndWindIsNeverZeroNorTheMaximum) {
    make();
    int calm = 0;
    constexpr int kHoles = 4000;
    for (int i = 0; i < kHoles; ++i) {
        wind_->GenerateWindSpeed();
        const int speed = wind_->CurrWindSpeed();
        if (speed == 0) {
            ++calm;
            // Zero speed alone does not prove a calm roll, since a windy roll that gives up also
            // ends at 0, but that one leaves the holder shown. A hidden holder tells the two
            // apart.
            EXPECT_FALSE(holder_->activeSelf());
            EXPECT_EQ(wind_->AddToVelocity(), 0.0f);
            continue;
        }
        EXPECT_GE(speed, -17);
        EXPECT_LT(speed, 17);
        EXPECT_TRUE(holder_->activeSelf());
        EXPECT_FLOAT_EQ(wind_->AddToVelocity(), 1.5f * static_cast<float>(speed));
    }
    // The default frequency of 0.4 leaves about 2400 of the 4000 holes calm; the tolerance accepts
    // 2280 to 2520, nearly four standard deviations either way.
    EXPECT_NEAR(static_cast<double>(calm) / kHoles, 0.6, 0.03);
    EXPECT_FALSE(engine::Log::contains("Infinite while cycle"));
}

TEST_F(WindTest, WindShowsTheStreaksAroundTheCameraAtRandomSpots) {
    // Frequency 1 makes the roll windy, and as the upper bound is excluded, 2 to 3 can only give
    // 2. Other tests pin their speed in the same way.
    make(R"(, "windFreq": 1, "minSpeed": 2, "maxSpeed": 3)");
    wind_->GenerateWindSpeed();
    ASSERT_EQ(wind_->CurrWindSpeed(), 2);
    EXPECT_TRUE(engine::Log::contains("currWindSpeed: 2", engine::LogLevel::Info));
    EXPECT_EQ(holder_->transform().position(), engine::Vec3(6, 0.5f, 4));
    for (const auto& part : wind_->WindParts()) {
        // Local positions are relative to the holder, which now sits at the camera's x and y, so
        // these ranges surround the camera.
        const engine::Vec3 local = part->Object()->transform().localPosition();
        EXPECT_GE(local.x, -10.0f);
        EXPECT_LE(local.x, 10.0f);
        EXPECT_GE(local.y, -5.0f);
        EXPECT_LE(local.y, 7.0f);
        EXPECT_EQ(local.z, -10.0f);
    }
}

TEST_F(WindTest, StreaksDriftWithTheSignOfTheWind) {
    struct Case {
        int minSpeed, maxSpeed;
        float drift;
    };
    // A speed of 3 and a speed of -5 both drift 5 units in 0.5 s: the wind's sign picks the
    // direction, while its strength does not change the distance.
    const Case cases[] = {{3, 4, 5.0f}, {-5, -4, -5.0f}};
    for (const Case& c : cases) {
        if (wind_)
            wind_->StopWind();
        make(R"(, "windFreq": 1, "duratMin": 0.5, "duratMax": 0.5, "minSpeed": )" +
             std::to_string(c.minSpeed) + R"(, "maxSpeed": )" + std::to_string(c.maxSpeed));
        wind_->GenerateWindSpeed();
        const WindParticle& first = *wind_->WindParts().front();
        // Read after the roll, because showing the wind moves the streaks to new spots; an earlier
        // reading would mix that jump into the drift.
        const engine::Vec3 start = first.Object()->transform().localPosition();
        runFrames(1);
        EXPECT_TRUE(first.IsMoved());
        runFrames(29);  // 0.5 s of drift in all
        const engine::Vec3 end = first.Object()->transform().localPosition();
        EXPECT_NEAR(end.x - start.x, c.drift, 1e-3f) << c.minSpeed;
        EXPECT_EQ(end.y, start.y);
    }
}

TEST_F(WindTest, ADriftFadesWaitsForTheTrailThenStartsAfreshElsewhere) {
    make(R"(, "windFreq": 1, "duratMin": 0.5, "duratMax": 0.5, "minSpeed": 1, "maxSpeed": 2)");
    wind_->GenerateWindSpeed();
    WindParticle& part = *wind_->WindParts().front();
    auto* sprite = part.Object()->getComponent<engine::SpriteRenderer>();
    auto* trail = part.Object()->getComponent<engine::TrailRenderer>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(trail, nullptr);

    runFrames(15);  // half way: half faded
    // Half of the template's 0.8. One frame of fading is about 0.027, so the tolerance is tighter
    // than a single frame.
    EXPECT_NEAR(sprite->color().a, 0.4f, 0.02f);
    runFrames(15);  // the drift's end: transparent, still waiting for the trail
    EXPECT_NEAR(sprite->color().a, 0.0f, 1e-4f);
    const engine::Vec3 drifted = part.Object()->transform().localPosition();
    runFrames(5);
    // A streak counts as moved through the wait for its trail as well, which keeps a tick from
    // starting another drift although it stands still.
    EXPECT_TRUE(part.IsMoved());
    EXPECT_EQ(part.Object()->transform().localPosition(), drifted);
    EXPECT_GT(trail->pointCount(), 0u);

    // Calm from here on, so that no new drift follows at once.
    wind_->StopWind();
    // The drift ends at frame 30 and the trail needs 15 more, so the reset falls around frame 45;
    // these twelve reach frame 47.
    runFrames(12);  // past the trail's 0.25 s: back, opaque, somewhere new, trail cleared
    EXPECT_FALSE(part.IsMoved());
    EXPECT_FLOAT_EQ(sprite->color().a, 0.8f);
    EXPECT_NE(part.Object()->transform().localPosition(), drifted);
    EXPECT_EQ(part.Object()->transform().localPosition().z, -10.0f);
    EXPECT_EQ(trail->pointCount(), 0u);

    wind_->GenerateWindSpeed();
    runFrames(1);
    EXPECT_TRUE(part.IsMoved());
}

TEST_F(WindTest, StopWindHidesTheStreaksAndLetsRunningDriftsFinish) {
    make(R"(, "windFreq": 1, "duratMin": 0.5, "duratMax": 0.5, "minSpeed": 1, "maxSpeed": 2)");
    wind_->GenerateWindSpeed();
    runFrames(10);
    wind_->StopWind();
    EXPECT_EQ(wind_->CurrWindSpeed(), 0);
    EXPECT_FALSE(holder_->activeSelf());
    WindParticle& part = *wind_->WindParts().front();
    // Ten of the drift's 30 frames have run, so 60 more cover the remaining 20 and the 15 of trail
    // wait with room to spare.
    runFrames(60);
    EXPECT_FALSE(part.IsMoved());  // finished, and no new drift without wind
    runFrames(5);
    EXPECT_FALSE(part.IsMoved());
}

TEST_F(WindTest, AThrowGetsTheWindOnBothComponents) {
    make(R"(, "windFreq": 1, "minSpeed": -4, "maxSpeed": -3, "windCoef": 1.5)");
    wind_->GenerateWindSpeed();
    ASSERT_EQ(wind_->CurrWindSpeed(), -4);
    // The same signed amount goes on both components: -4 times 1.5 is -6, so 6 becomes 0 and 8
    // becomes 2.
    const float x = 6.0f + wind_->AddToVelocity();
    const float y = 8.0f + wind_->AddToVelocity();
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
}

TEST_F(WindTest, ARangeOfOnlyZeroGivesUpAfterElevenRedraws) {
    make(R"(, "windFreq": 1, "minSpeed": 0, "maxSpeed": 1)");
    wind_->GenerateWindSpeed();
    EXPECT_EQ(wind_->CurrWindSpeed(), 0);
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_TRUE(engine::Log::contains("Infinite while cycle"));
    // Giving up happens inside a windy roll, so the holder stays shown at speed 0; the frames
    // below confirm that no drift starts without a speed.
    EXPECT_TRUE(holder_->activeSelf());
    runFrames(3);
    for (const auto& part : wind_->WindParts())
        EXPECT_FALSE(part->IsMoved());
}

// The limit is exactly eleven redraws: with speeds 0 or 1, a seed whose first 1 is the twelfth
// integer drawn still gets its wind, one whose first 1 is the thirteenth gives up at 0.
TEST_F(WindTest, TheEleventhRedrawIsTheLastOne) {
    // Integers drawn until the first 1, after the frequency roll, for a seed.
    auto drawsUntilWind = [](unsigned seed) {
        engine::Random::seed(seed);
        Vantry::Tools::RandomFloat(0.0f, 1.0f);
        int draws = 1;
        while (Vantry::Tools::RandomInt(0, 2) == 0 && draws < 20)
            ++draws;
        return draws;
    };
    // Zero stands for not found yet, which works because the search starts at seed 1.
    unsigned lastChance = 0;
    unsigned tooLate = 0;
    for (unsigned seed = 1; seed < 200000 && (!lastChance || !tooLate); ++seed) {
        const int draws = drawsUntilWind(seed);
        // Twelve draws are the first one plus eleven redraws, the last that still counts; thirteen
        // would need a twelfth redraw.
        if (draws == 12 && !lastChance)
            lastChance = seed;
        if (draws == 13 && !tooLate)
            tooLate = seed;
    }
    ASSERT_TRUE(lastChance && tooLate);

    make(R"(, "windFreq": 1, "minSpeed": 0, "maxSpeed": 2)");
    engine::Log::clear();
    // Seeding comes after make, so random numbers used while building the generator cannot shift
    // the sequence the search measured.
    engine::Random::seed(lastChance);
    wind_->GenerateWindSpeed();
    EXPECT_EQ(wind_->CurrWindSpeed(), 1);
    EXPECT_FALSE(engine::Log::contains("Infinite while cycle"));

    engine::Random::seed(tooLate);
    wind_->GenerateWindSpeed();
    EXPECT_EQ(wind_->CurrWindSpeed(), 0);
    EXPECT_TRUE(engine::Log::contains("Infinite while cycle"));
}

TEST_F(WindTest, AMissingTemplateIsReportedAndTheWindStillRolls) {
    // Built by hand because make names a template in its settings. The loop's tick stage is not
    // set either, hence the direct Tick below, which must cope with an empty list of streaks.
    auto settings = std::make_shared<WindSpeedGenerator::Settings>();
    ASSERT_TRUE(engine::readRecordText(R"({"windFreq": 1, "minSpeed": 5, "maxSpeed": 6})",
                                       *settings, "wind"));
    wind_ = std::make_shared<WindSpeedGenerator>(
        settings, std::make_shared<WindSpeedGenerator::SceneSettings>(holder_), async_,
        Vantry::Borrowed(engine_->components()));
    EXPECT_TRUE(engine::Log::contains("windPartTemplate is not set"));
    EXPECT_TRUE(wind_->WindParts().empty());
    wind_->GenerateWindSpeed();
    wind_->Tick();
    EXPECT_EQ(wind_->CurrWindSpeed(), 5);
}

}  // namespace

namespace {

TEST_F(WindTest, ASetSpeedBlowsAsARollOfItWouldAndZeroIsCalm) {
    make(R"(, "windCoef": 0.5)");
    wind_->SetWindSpeed(-6);
    EXPECT_EQ(wind_->CurrWindSpeed(), -6);
    EXPECT_FLOAT_EQ(wind_->AddToVelocity(), -3.0f);
    EXPECT_TRUE(holder_->activeSelf());
    EXPECT_EQ(holder_->transform().position(), engine::Vec3(6, 0.5f, 4));
    WindParticle& part = *wind_->WindParts().front();
    const float startX = part.Object()->transform().localPosition().x;
    // Half a second is shorter than the default drift of at least 1 s, so the streak is still on
    // its first drift and has not been placed elsewhere.
    runFrames(30);
    EXPECT_LT(part.Object()->transform().localPosition().x, startX) << "drifts to the left";

    wind_->SetWindSpeed(0);
    EXPECT_EQ(wind_->CurrWindSpeed(), 0);
    EXPECT_EQ(wind_->AddToVelocity(), 0.0f);
    EXPECT_FALSE(holder_->activeSelf());
}

TEST_F(WindTest, TheRollableSpeedsAreTheRangeWithCalmAirAdded) {
    struct Case {
        const char* fields;
        std::vector<int> speeds;
    };
    // The maximum is excluded and 0 is added once for calm holes. Where the maximum is not above
    // the minimum, the minimum is the one speed drawn: 3 to 3 gives 3, and -1 to -5 gives -1.
    const Case cases[] = {
        {R"(, "minSpeed": -2, "maxSpeed": 3)", {-2, -1, 0, 1, 2}},
        {R"(, "minSpeed": 2, "maxSpeed": 4)", {0, 2, 3}},
        {R"(, "minSpeed": -4, "maxSpeed": -2)", {-4, -3, 0}},
        {R"(, "minSpeed": 0, "maxSpeed": 1)", {0}},
        {R"(, "minSpeed": 3, "maxSpeed": 3)", {0, 3}},
        {R"(, "minSpeed": -1, "maxSpeed": -5)", {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // At frequency 0.5 about 200 of the 400 rolls are windy, spread over at most four non-zero
        // speeds, so a speed missing by chance is very unlikely.
        make(std::string(c.fields) + R"(, "windFreq": 0.5)");
        EXPECT_EQ(wind_->RollableSpeeds(), c.speeds);
        // What the generator leaves over many holes is that list, every speed of it.
        std::vector<int> rolled;
        for (int i = 0; i < 400; ++i) {
            wind_->GenerateWindSpeed();
            rolled.push_back(wind_->CurrWindSpeed());
        }
        // Sorting comes first because unique drops only neighbouring duplicates, and the expected
        // lists are in ascending order.
        std::sort(rolled.begin(), rolled.end());
        rolled.erase(std::unique(rolled.begin(), rolled.end()), rolled.end());
        EXPECT_EQ(rolled, c.speeds);
    }
    make();
    const std::vector<int> speeds = wind_->RollableSpeeds();
    // From -17 to 16 there are 17 negative speeds, 16 positive ones and a single 0, which the
    // added calm does not duplicate.
    ASSERT_EQ(speeds.size(), 34u);
    EXPECT_EQ(speeds.front(), -17);
    EXPECT_EQ(speeds.back(), 16);
}

}  // namespace
