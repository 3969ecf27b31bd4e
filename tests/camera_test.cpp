// The camera fit to the screen shape and the side bounds placed around the view.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/headless_screen.h"
#include "engine/resources/json_reader.h"
#include "game/flow/camera_ratio_maker.h"
#include "game/util/tools.h"
#include "game_fixture.h"

namespace {

using Vantry::CameraRatioMaker;

// Plain defaults: camera size 6.5 for a 960 by 640 screen and a minimum size of 0, which leaves
// the fit unlimited.
CameraRatioMaker::Settings defaultRatio() {
    return CameraRatioMaker::Settings{};
}

// A screen in pixels and the camera size expected for it, shared by the suites with and without a
// minimum size.
struct ShapeCase {
    int width;
    int height;
    float expectedSize;
};

class CameraRatioShapes : public ::testing::TestWithParam<ShapeCase> {};

// FittedSize is called directly, so no scene or camera is needed. The size is the reference size
// times the reference aspect, divided by the screen's own aspect: for 1080 by 2160 that is 6.5 *
// 1.5 / 0.5 = 19.5.
TEST_P(CameraRatioShapes, KeepsTheReferenceViewWidth) {
    const ShapeCase c = GetParam();
    const CameraRatioMaker::Settings s = defaultRatio();
    const float size =
        CameraRatioMaker::FittedSize(s, static_cast<float>(c.width), static_cast<float>(c.height));
    EXPECT_NEAR(size, c.expectedSize, 1e-4f);
    // The visible width never changes with the screen shape: 2 * 6.5 * 960 / 640.
    const float width = 2.0f * size * static_cast<float>(c.width) / static_cast<float>(c.height);
    EXPECT_NEAR(width, 19.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraRatioShapes,
                         ::testing::Values(ShapeCase{960, 640, 6.5f},         // the reference shape
                                           ShapeCase{1920, 1280, 6.5f},       // same shape, larger
                                           ShapeCase{1080, 2160, 19.5f},      // tall phone
                                           ShapeCase{1920, 1080, 5.484375f},  // TV box
                                           ShapeCase{2400, 1080, 4.3875f}));  // wide phone

// With a minimum size, a screen wider than the one where the fitted size reaches it keeps the
// minimum height and sees more course sideways; narrower and taller screens are fitted as before.
class CameraRatioMinimum : public ::testing::TestWithParam<ShapeCase> {};

// The minimum is the size that fits a 1920 by 1080 screen. On 2400 by 1080 the plain fit would be
// 4.3875, so the minimum wins and the visible width grows from 19.5 to 24.375.
TEST_P(CameraRatioMinimum, KeepsTheMinimumHeightOnWideScreens) {
    const ShapeCase c = GetParam();
    CameraRatioMaker::Settings s;
    ASSERT_TRUE(engine::readRecordText(R"({"minCameraSize": 5.484375})", s, "test"));
    EXPECT_FLOAT_EQ(s.MinCameraSize(), 5.484375f);
    const float size =
        CameraRatioMaker::FittedSize(s, static_cast<float>(c.width), static_cast<float>(c.height));
    EXPECT_NEAR(size, c.expectedSize, 1e-4f);
    const float width = 2.0f * size * static_cast<float>(c.width) / static_cast<float>(c.height);
    // A lower bound, not an equality, because the width exceeds 19.5 wherever the minimum takes
    // over. The small tolerance absorbs float rounding on the screens that match it exactly.
    EXPECT_GE(width, 19.5f - 1e-3f) << "never less course than the reference width";
}

// The rows fall on both sides of the limit: the first three are fitted above it, the fourth meets
// it, and the last three would fall below it.
INSTANTIATE_TEST_SUITE_P(Screens, CameraRatioMinimum,
                         ::testing::Values(ShapeCase{960, 640, 6.5f}, ShapeCase{640, 640, 9.75f},
                                           ShapeCase{1080, 2160, 19.5f},
                                           ShapeCase{1920, 1080, 5.484375f},  // exactly the minimum
                                           ShapeCase{2400, 1080, 5.484375f},
                                           ShapeCase{3840, 1080, 5.484375f},
                                           ShapeCase{2560, 640, 5.484375f}));

// Only one key is given, so the other fields must come through the read with the values they had
// on construction.
TEST(CameraRatioSettings, ReadsAuthoredValuesAndKeepsDefaultsForMissingKeys) {
    CameraRatioMaker::Settings s;
    ASSERT_TRUE(engine::readRecordText(R"({"targetCameraSize": 7.0})", s, "test"));
    EXPECT_FLOAT_EQ(s.TargetCameraSize(), 7.0f);
    EXPECT_FLOAT_EQ(s.TargetWidth(), 960.0f);
    EXPECT_FLOAT_EQ(s.TargetHeight(), 640.0f);
    EXPECT_FLOAT_EQ(s.MinCameraSize(), 0.0f) << "no minimum unless one is authored";
}

// The band a camera with a widest shape shows the world in, and the conversions through it.
TEST(CameraBand, ATooWideScreenShowsACentredBandOfTheWidestShape) {
    struct Case {
        int width, height;
        float maxAspect;
        engine::Rect band;
    };
    const Case cases[] = {
        {960, 640, 4.0f, {0, 0, 960, 640}},        // ordinary shapes are untouched
        {2560, 640, 4.0f, {0, 0, 2560, 640}},      // exactly the widest
        {16384, 640, 4.0f, {6912, 0, 2560, 640}},  // the widest the command line takes
        {16384, 64, 4.0f, {8064, 0, 256, 64}},
        {16384, 1, 4.0f, {8190, 0, 4, 1}},
        {1001, 250, 4.0f, {0, 0, 1000, 250}},  // whole pixels, an odd one on the right
        {1003, 250, 4.0f, {1, 0, 1000, 250}},
        {1, 16384, 4.0f, {0, 0, 1, 16384}},    // tall screens are never banded
        {16384, 64, 0.0f, {0, 0, 16384, 64}},  // no widest shape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::HeadlessScreen screen(c.width, c.height);
        engine::Camera cam;
        cam.setOrthographicSize(5.0f);
        cam.setMaxAspect(c.maxAspect);
        EXPECT_EQ(cam.viewRect(), c.band);
        EXPECT_FLOAT_EQ(cam.aspect(), c.band.width / c.band.height);
        EXPECT_FLOAT_EQ(cam.visibleWidth(), 10.0f * c.band.width / c.band.height);
        // The view's edges land on the band's, and a pixel maps back where it came from.
        const engine::Vec2 left = cam.worldToScreen({cam.leftX(), cam.topY(), 0.0f});
        const engine::Vec2 right = cam.worldToScreen({cam.rightX(), cam.bottomY(), 0.0f});
        EXPECT_NEAR(left.x, c.band.x, 1e-2f);
        EXPECT_NEAR(left.y, 0.0f, 1e-2f);
        EXPECT_NEAR(right.x, c.band.xMax(), 1e-2f);
        EXPECT_NEAR(right.y, c.band.height, 1e-2f);
        const engine::Vec2 pixel{c.band.x + c.band.width * 0.25f, c.band.height * 0.75f};
        const engine::Vec2 back = cam.worldToScreen(cam.screenToWorld(pixel));
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
        const engine::ScreenTransform drawn = cam.worldToPixels();
        EXPECT_NEAR(drawn.apply({cam.leftX(), 0.0f}).x, c.band.x, 1e-2f);
    }
    engine::Camera cam;
    cam.setMaxAspect(-1.0f);
    EXPECT_FLOAT_EQ(cam.maxAspect(), 0.0f) << "a negative shape is refused";
}

class CameraRatioScene : public GameFixture {
  protected:
    // Builds a side bound at x 0 with y and z both nonzero, so that a move along either of those
    // axes would show. The width is a parameter because each bound is placed by its own width.
    std::shared_ptr<engine::BoxCollider> makeBound(const char* name, float width) {
        auto obj = engine().scene().createObject(name);
        obj->transform().setPosition({0.0f, 2.0f, 1.0f});
        auto box = obj->addComponent<engine::BoxCollider>();
        box->setSize({width, 20.0f});
        box->setTrigger(true);
        return box;
    }
};

TEST_F(CameraRatioScene, FitsATallScreenAndParksTheBoundsOutsideTheView) {
    // A tall phone screen: the render device decides the shape the camera sees.
    engine::HeadlessScreen tall(1080, 2160);
    auto camObj = engine().scene().createObject("Main Camera");
    // An off-centre x shows that the bounds are placed relative to the camera and not to the world
    // origin.
    camObj->transform().setPosition({3.0f, 0.0f, -10.0f});
    auto cam = camObj->addComponent<engine::Camera>();
    auto right = makeBound("BoundRight", 1.5f);
    auto left = makeBound("BoundLeft", 2.0f);
    // The camera and both bounds exist before this frame runs, and the maker is initialized only
    // after it.
    runFrames(1);

    // The scene settings take the right bound first and then the left. The differing widths, 1.5
    // and 2.0, would expose a swap.
    CameraRatioMaker maker(std::make_shared<CameraRatioMaker::Settings>(),
                           std::make_shared<CameraRatioMaker::SceneSettings>(right, left));
    maker.Initialize();

    EXPECT_NEAR(cam->orthographicSize(), 19.5f, 1e-4f);
    EXPECT_NEAR(cam->visibleWidth(), 19.5f, 1e-3f);
    // The view spans 3 - 9.75 .. 3 + 9.75; each bound sits its own width outside it.
    EXPECT_NEAR(left->object()->transform().position().x, 3.0f - 9.75f - 2.0f, 1e-3f);
    // The offset applies to the centre: 3 + 9.75 + 1.5 = 14.25. A box 1.5 wide then starts at
    // 13.5, clear of the view edge at 12.75.
    EXPECT_NEAR(right->object()->transform().position().x, 3.0f + 9.75f + 1.5f, 1e-3f);
    // Only x moves.
    EXPECT_FLOAT_EQ(right->object()->transform().position().y, 2.0f);
    EXPECT_FLOAT_EQ(right->object()->transform().position().z, 1.0f);
}

TEST_F(CameraRatioScene, AResizedScreenIsFittedAgainAndTheBoundsFollowTheEdges) {
    auto camObj = engine().scene().createObject("Main Camera");
    camObj->transform().setPosition({3.0f, 0.0f, -10.0f});
    auto cam = camObj->addComponent<engine::Camera>();
    auto right = makeBound("BoundRight", 1.5f);
    auto left = makeBound("BoundLeft", 2.0f);
    auto settings = std::make_shared<CameraRatioMaker::Settings>();
    ASSERT_TRUE(engine::readRecordText(R"({"minCameraSize": 5.484375})", *settings, "test"));
    CameraRatioMaker maker(settings,
                           std::make_shared<CameraRatioMaker::SceneSettings>(right, left));
    runFrames(1);
    maker.Initialize();
    // Someone else may place a bound at its own distance from the edge (the camera's control
    // puts the right one 1 unit out); a resize keeps that distance.
    right->object()->transform().setPosition({3.0f + 9.75f + 1.0f, 2.0f, 1.0f});

    struct Case {
        int width, height;
        float visibleWidth;
    };
    // Odd window sizes a player's drag gives, tall and wide; past 16:9 the minimum height holds
    // and the view widens.
    for (const Case& c : {Case{1001, 333, 5.484375f * 2 * 1001 / 333}, Case{777, 1234, 19.5f},
                          Case{1920, 1080, 19.5f}, Case{963, 641, 19.5f},
                          Case{2400, 1080, 5.484375f * 2 * 2400 / 1080}, Case{960, 640, 19.5f}}) {
        engine::HeadlessScreen screen(c.width, c.height);
        maker.Tick();
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_NEAR(cam->visibleWidth(), c.visibleWidth, 1e-3f) << size;
        EXPECT_NEAR(cam->bottomY(), -6.5f, 1e-3f) << size << ": the course's edge stays put";
        const float half = cam->visibleWidth() / 2;
        EXPECT_NEAR(left->object()->transform().position().x, 3.0f - half - 2.0f, 1e-3f) << size;
        EXPECT_NEAR(right->object()->transform().position().x, 3.0f + half + 1.0f, 1e-3f) << size;
    }
}

// Both bounds are left empty. Initialize has to report each one by name, so the first missing
// bound must not end the check for the second, and neither may prevent the camera fit.
TEST_F(CameraRatioScene, MissingBoundsAreReportedAndTheCameraIsStillFitted) {
    auto camObj = engine().scene().createObject("Main Camera");
    auto cam = camObj->addComponent<engine::Camera>();
    runFrames(1);
    CameraRatioMaker maker(std::make_shared<CameraRatioMaker::Settings>(),
                           std::make_shared<CameraRatioMaker::SceneSettings>());
    maker.Initialize();
    // 6.5 is the fitted size for a screen with the reference shape of 3 to 2.
    EXPECT_NEAR(cam->orthographicSize(), 6.5f, 1e-5f);
    EXPECT_TRUE(engine::Log::contains("CameraRatioMaker: boundLeft is not set"));
    EXPECT_TRUE(engine::Log::contains("CameraRatioMaker: boundRight is not set"));
}

}  // namespace
