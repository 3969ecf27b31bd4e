// World drawing on the offscreen software renderer: sprites, meshes, lines, trails and text at
// known pixels, draw order, camera conversions, shared materials, resource files, the text
// cache and a steady frame that allocates nothing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/text_cache.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/font.h"
#include "engine/render/headless_screen.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_loaders.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/utf8.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// 320 x 240 pixels with an orthographic size of 3: 40 pixels per unit, x from -4 to 4 and y
// from -3 to 3; world (x, y) is pixel (160 + 40x, 120 - 40y).
constexpr int kWidth = 320;
// With an orthographic size of 3 the view is 6 units high, so 240 / 6 gives the 40 pixels per unit
// that the probe positions below are worked out from. Changing the height, the width or the
// orthographic size moves the expected pixels in the tests built on RenderTest.
constexpr int kHeight = 240;
// Half the height of the view in world units, not the whole: the visible y runs from -3 to 3.
constexpr float kOrthoSize = 3.0f;
// No test colour below is within a probe's tolerance of this one, so a pixel that was left undrawn
// can't pass for red, green, blue or yellow, nor the other way round.
const Color kBackground{0.1f, 0.2f, 0.3f, 1.0f};
const Color32 kRed{255, 0, 0, 255};
const Color32 kGreen{0, 255, 0, 255};
const Color32 kBlue{0, 0, 255, 255};
const Color32 kYellow{255, 255, 0, 255};

const fs::path kFontFile =
    fs::path(VANTRY_SOURCE_DIR) / "Assets/Vantry/Resources/Fonts/WenQuanYiMicroHei.ttf";

// Compares red, green and blue and leaves alpha out. The tolerance is inclusive and counts levels
// per channel, which absorbs the rounding of tints, blends and float colours: with the default 6,
// 249 still passes for 255 and 248 does not.
bool near(Color32 a, Color32 b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string describe(Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

// A texture of one colour, or of two halves (left, right) when `right` is given.
std::shared_ptr<Texture> solidTexture(Color32 left, int width = 40, int height = 40,
                                      std::optional<Color32> right = std::nullopt) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // Without `right` this rectangle spans the full width. With it, the left half is rounded down
    // and the right one takes the rest, so an odd width still leaves no column unfilled: 5 becomes
    // 2 and 3.
    SDL_Rect leftHalf{0, 0, right ? width / 2 : width, height};
    SDL_FillRect(s, &leftHalf, SDL_MapRGBA(s->format, left.r, left.g, left.b, left.a));
    if (right) {
        SDL_Rect rightHalf{width / 2, 0, width - width / 2, height};
        SDL_FillRect(s, &rightHalf, SDL_MapRGBA(s->format, right->r, right->g, right->b, right->a));
    }
    auto texture = detail::textureFromSurface("Test", s);
    // Pixels per unit equal to the height makes the width in units width / height, so the default
    // 40 x 40 texture is a 1 x 1 square. The middle pivot puts the object's position at its
    // centre, and the probes count on both.
    texture->setSpriteDefaults({0.5f, 0.5f}, static_cast<float>(height));  // one unit tall
    return texture;
}

// Gives each test an offscreen display, a device on that display's renderer and a scene whose one
// camera sits at z = -10 looking along +z. Tests add objects, call drawFrame and read pixels back
// at world positions through the same camera, so a probe follows the camera when a test changes
// it.
class RenderTest : public ::testing::Test {
  protected:
    // The display comes first because the device is built on its renderer. If opening it fails,
    // the assertion ends SetUp and googletest skips the test body but still runs TearDown, which
    // copes with a device and display that are null.
    void SetUp() override {
        Log::setEcho(false);
        // Tests that expect an error count of zero or one count from this point, so lines left by
        // an earlier test must go first.
        Log::clear();
        display_ = Display::openOffscreen(kWidth, kHeight);
        ASSERT_NE(display_, nullptr);
        device_ = std::make_unique<RenderDevice>(display_->renderer(), kWidth, kHeight);
        auto cameraObject = scene_.createObject("Camera");
        // Objects at z = 0 are then 10 units in front of the camera. A smaller z is nearer to it,
        // which is what the depth cases of the draw order test rely on.
        cameraObject->transform().setPosition({0.0f, 0.0f, -10.0f});
        camera_ = cameraObject->addComponent<Camera>().get();
        camera_->setOrthographicSize(kOrthoSize);
        camera_->setBackgroundColor(kBackground);
    }
    // Takes things down in the reverse order of SetUp: the scene's objects while the device still
    // exists, then the device while the renderer it was given still exists, then the display.
    // Echoing is turned on again last, for tests that don't use this fixture.
    void TearDown() override {
        scene_.clear();
        scene_.flushDestroyed();
        device_.reset();
        display_.reset();
        Log::clear();
        Log::setEcho(true);
    }

    // The frame passes a trail needs: update (which starts components), then late update.
    void step(float dt) {
        scene_.update(dt);
        scene_.lateUpdate(dt);
    }
    // Clearing comes first because a renderer that is hidden or moved since the last frame would
    // otherwise leave its old pixels in the target, and tests that draw several times would read
    // those.
    void drawFrame() {
        display_->clear(system_.clearColor());
        system_.draw(scene_);
    }
    // Reads back one pixel. RGBA32 names the byte order in memory, so the four bytes are red,
    // green, blue and alpha on any machine. The pitch is the size of the array because the
    // rectangle is a single row of one pixel.
    Color32 pixel(int x, int y) const {
        std::uint8_t rgba[4] = {};
        SDL_Rect one{x, y, 1, 1};
        SDL_RenderReadPixels(display_->renderer(), &one, SDL_PIXELFORMAT_RGBA32, rgba,
                             sizeof(rgba));
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    // Converts to a screen position and cuts the fraction off, which picks the pixel containing
    // the point: world (0.5, 0.5) becomes (180, 100). Probes are kept a little away from edges,
    // since a point exactly on one may fall to either side.
    Color32 pixelAt(Vec2 world) const {
        Vec2 p = camera_->worldToScreen(world);
        return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    Color32 background() const { return Color32::from(kBackground); }

    // Puts a sprite with the texture's own defaults into the scene. For a solidTexture that means
    // one unit tall and centred on `position`; callers that want another pivot, flip or order
    // change the returned component before drawing.
    std::shared_ptr<SpriteRenderer> addSprite(const std::string& name, Vec3 position,
                                              std::shared_ptr<Texture> texture) {
        auto object = scene_.createObject(name);
        object->transform().setPosition(position);
        auto sprite = object->addComponent<SpriteRenderer>();
        sprite->setSprite(texture->sprite());
        return sprite;
    }
    // Non-background pixels inside a world rectangle.
    int coveredPixels(const Rect& world) const {
        // World y goes up and pixel y goes down, so the rectangle's top edge gives the first row
        // and its bottom edge the end of the loop. The end row and column are left out, so a
        // rectangle of no size counts nothing.
        Vec2 a = camera_->worldToScreen({world.x, world.yMax()});
        Vec2 b = camera_->worldToScreen({world.xMax(), world.y});
        int count = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
                if (!near(pixel(x, y), background(), 10))
                    ++count;
        return count;
    }

    // Members are destroyed from last to first, so even without TearDown the scene goes before the
    // device and the device before the display whose renderer it uses. Keep this order of
    // declaration.
    std::unique_ptr<Display> display_;
    std::unique_ptr<RenderDevice> device_;
    Scene scene_;
    // Points into an object that scene_ holds; it is good until TearDown clears the scene, and
    // nothing here frees it.
    Camera* camera_ = nullptr;
    // Kept for the whole test so that the buffers, the counts of the last frame and an installed
    // overlay carry over from one drawFrame to the next, which the allocation tests need.
    RenderSystem system_;
};

// --- Camera -----------------------------------------------------------------------------

TEST(RenderCamera, ConvertsBetweenViewportScreenAndWorld) {
    // The camera is not handed this device but takes its picture size from it: 960 x 640 gives the
    // aspect of 1.5. Converting coordinates draws nothing, so no renderer is needed.
    RenderDevice device(nullptr, 960, 640);
    Scene scene;
    auto object = scene.createObject("Camera");
    object->transform().setPosition({3.0f, 2.0f, -10.0f});
    Camera* camera = object->addComponent<Camera>().get();
    // Half the height is 6.5, so the view is 13 units high and 13 * 1.5 = 19.5 wide. The edges are
    // therefore 9.75 to either side of x = 3 and 6.5 above and below y = 2.
    camera->setOrthographicSize(6.5f);

    EXPECT_FLOAT_EQ(camera->aspect(), 1.5f);
    EXPECT_FLOAT_EQ(camera->visibleWidth(), 19.5f);
    EXPECT_FLOAT_EQ(camera->leftX(), 3.0f - 9.75f);
    EXPECT_FLOAT_EQ(camera->rightX(), 3.0f + 9.75f);
    EXPECT_FLOAT_EQ(camera->topY(), 2.0f + 6.5f);
    EXPECT_FLOAT_EQ(camera->bottomY(), 2.0f - 6.5f);
    EXPECT_EQ(Camera::main(), camera);

    struct Case {
        // The x and y run from 0 at the lower left to 1 at the upper right, while z is the
        // distance in front of the camera in world units. With the camera at z = -10, a distance
        // of 10 is world z 0 and 0.3 is world z -9.7.
        Vec3 viewport;
        Vec3 world;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 10.0f}, {3.0f, 2.0f, 0.0f}},
        {{0.0f, 0.0f, 10.0f}, {3.0f - 9.75f, 2.0f - 6.5f, 0.0f}},
        {{1.0f, 1.0f, 0.3f}, {3.0f + 9.75f, 2.0f + 6.5f, -9.7f}},
        {{0.25f, 0.75f, 12.0f}, {3.0f - 4.875f, 2.0f + 3.25f, 2.0f}},
    };
    for (const Case& c : cases) {
        // Each pair is checked in both directions, so the two conversions have to be inverses of
        // one another, off the z = 0 plane too.
        EXPECT_TRUE(Vec3::approximately(camera->viewportToWorld(c.viewport), c.world, 1e-4f));
        EXPECT_TRUE(Vec3::approximately(camera->worldToViewport(c.world), c.viewport, 1e-4f));
    }

    // Pixels count from the top-left.
    EXPECT_TRUE(Vec3::approximately(camera->screenToWorld({0.0f, 0.0f}),
                                    {camera->leftX(), camera->topY(), 0.0f}));
    // The middle of the 960 x 640 picture is the camera's own x and y. A screen position has no
    // depth, and the world point comes back on the z = 0 plane.
    EXPECT_TRUE(Vec3::approximately(camera->screenToWorld({480.0f, 320.0f}), {3.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(Vec2::approximately(camera->worldToScreen({3.0f, 2.0f + 6.5f, 0.0f}),
                                    {480.0f, 0.0f}, 1e-3f));
    // Goes from pixel to world and back, for points near three borders and for one between pixels,
    // so that rounding to whole pixels anywhere on the way would show.
    for (Vec2 px : {Vec2{0, 0}, Vec2{17, 600}, Vec2{959, 1}, Vec2{333.5f, 222.25f}}) {
        Vec3 world = camera->screenToWorld(px);
        EXPECT_FLOAT_EQ(world.z, 0.0f);
        EXPECT_TRUE(Vec2::approximately(camera->worldToScreen(world), px, 1e-3f));
    }
}

TEST(RenderCamera, MainCameraIsTheFirstLiveOne) {
    Scene scene;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = scene.createObject("A")->addComponent<Camera>().get();
    Camera* second = scene.createObject("B")->addComponent<Camera>().get();
    EXPECT_EQ(Camera::main(), first);
    // Disabling the first camera hands the role to the next one that is live; enabling it again
    // further down hands it back, so the choice follows the present state and not the last change.
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Nothing is flushed after this, so a destroyed camera must stop being the main one at once
    // and not when the scene removes its object. The first is still disabled here, which leaves no
    // candidate.
    second->object()->destroy();
    EXPECT_EQ(Camera::main(), nullptr);
    first->setEnabled(true);
    EXPECT_EQ(Camera::main(), first);
}

// --- The scene at known pixels ------------------------------------------------------------

TEST_F(RenderTest, DrawsSpriteMeshLineAndTextWhereTheyBelong) {
    // Covers world x from -3 to -2 and y from 1 to 2. The probe at (-2.05, 1.95) is 0.05 inside
    // its upper right corner and the one at x = -1.9 is 0.1 outside its right edge.
    addSprite("Red", {-2.5f, 1.5f, 0.0f}, solidTexture(kRed));
    auto diamond = addSprite("Diamond", {2.8f, 2.0f, 0.0f}, solidTexture(kYellow));
    // A unit square turned by 45 degrees reaches 0.707 along the axes instead of 0.5. A point 0.6
    // to the right is thus inside only because of the turn, and the point (0.45, 0.45) from the
    // centre, inside the unturned square, is now outside.
    diamond->transform().setLocalAngleZ(45.0f);

    auto meshObject = scene_.createObject("Triangle");
    auto mesh = std::make_shared<Mesh>();
    const Vec3 corners[] = {{0.5f, 0.5f, 0.0f}, {2.0f, 0.5f, 0.0f}, {1.25f, 2.0f, 0.0f}};
    const Color colors[] = {Color(0, 1, 0), Color(0, 1, 0), Color(0, 1, 0)};
    const int triangle[] = {0, 1, 2};
    mesh->setVertices(corners);
    mesh->setColors(colors);
    mesh->setTriangles(triangle);
    // The mesh gets no material, so its vertex colours alone have to make it green.
    meshObject->addComponent<MeshRenderer>()->setMesh(mesh);

    auto line = scene_.createObject("Line")->addComponent<LineRenderer>();
    const Vec3 points[] = {{-3.5f, -1.0f, 0.0f}, {3.5f, -1.0f, 0.0f}};
    line->setPositions(points);
    // A width of 0.25 around y = -1 covers y from -1.125 to -0.875. The probe at -1.05 is
    // therefore on the line and the one 0.2 above its middle is off it.
    line->setWidths(0.25f, 0.25f);
    line->setColors(Color(0, 0, 1), Color(0, 0, 1));

    auto font = Font::fromFile(kFontFile, "Fonts/WenQuanYiMicroHei");
    ASSERT_NE(font, nullptr);
    std::vector<TextMesh*> labels;
    // One label mixes Chinese characters with a digit and the other is plain Latin, so a font or a
    // decoding step that handles just one of the two leaves a block with too little ink.
    for (auto [text, x] : {std::pair{"关卡 7", -2.0f}, std::pair{"Par 3", 2.0f}}) {
        auto label = scene_.createObject(text)->addComponent<TextMesh>();
        label->transform().setPosition({x, -2.2f, 0.0f});
        label->setFont(font);
        label->setText(text);
        label->setFontSize(24);
        // World size is the font size times the character size: 24 / 40 = 0.6 units, which at 40
        // pixels per unit is 24 pixels again.
        label->setCharacterSize(1.0f / 40.0f);  // one font pixel per screen pixel
        label->setColor(Color(1, 1, 0));
        labels.push_back(label.get());
    }

    drawFrame();
    // The picture is written beside the game binary so that a failing probe can be looked at. It
    // is saved before the probes run, and a failure to save it ends the test.
    ASSERT_TRUE(display_->savePng(
        (fs::path(VANTRY_GAME_BINARY).parent_path() / "render_test_scene.png").string()));

    struct Probe {
        const char* what;
        Vec2 world;
        Color32 expected;
    };
    // The probes come mostly in pairs, one just inside a shape and one just outside it, so a shape
    // that is too large, too small or shifted fails as well as one that is not there.
    const Probe probes[] = {
        {"empty corner", {-3.9f, 2.9f}, background()},
        {"sprite centre", {-2.5f, 1.5f}, kRed},
        {"sprite edge inside", {-2.05f, 1.95f}, kRed},
        {"beside the sprite", {-1.9f, 1.5f}, background()},
        {"diamond tip, outside the unrotated square", {2.8f + 0.6f, 2.0f}, kYellow},
        {"square corner, outside the diamond", {2.8f + 0.45f, 2.0f + 0.45f}, background()},
        {"inside the triangle", {1.25f, 1.0f}, kGreen},
        {"beside the triangle", {0.6f, 1.8f}, background()},
        {"on the line", {0.0f, -1.0f}, kBlue},
        {"line end", {-3.4f, -1.05f}, kBlue},
        {"above the line", {0.0f, -1.0f + 0.2f}, background()},
        {"past the line's end", {3.7f, -1.0f}, background()},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(pixelAt(p.world), p.expected))
            << p.what << ": " << describe(pixelAt(p.world)) << " instead of "
            << describe(p.expected);

    for (TextMesh* label : labels) {
        // The block's rectangle in world units. Both checks below depend on it: ink is counted
        // inside it, and its centre is compared with the label's position.
        Rect bounds = label->worldBounds();
        EXPECT_GT(bounds.width, 1.0f) << label->text();
        EXPECT_GT(bounds.height, 0.4f) << label->text();
        // Glyph strokes, not an empty box: a fair share of the block is inked...
        int inked = coveredPixels(bounds);
        EXPECT_GT(inked, 60) << label->text();
        // A square unit is 40 * 40 = 1600 pixels, so this bounds the ink to 80 percent of the
        // block. A block filled solid, as when the glyphs' alpha is lost, fails here although it
        // passes the lower bound.
        EXPECT_LT(inked, static_cast<int>(bounds.width * bounds.height * 1600.0f * 0.8f));
        // ...and the text is centred on its position by default.
        Vec2 centre = bounds.center();
        EXPECT_NEAR(centre.x, label->transform().position().x, 0.05f);
        EXPECT_NEAR(centre.y, label->transform().position().y, 0.05f);
    }
    EXPECT_EQ(Log::errorCount(), 0u) << (Log::errors().empty() ? "" : Log::errors().front());
}

TEST_F(RenderTest, SpritePivotFlipAndScaleShapeTheQuad) {
    auto halves = solidTexture(kRed, 40, 40, kBlue);
    auto sprite = addSprite("Halves", {0.0f, 0.0f, 0.0f}, halves);
    // A copy of the texture's default sprite: changing the pivot here leaves the texture's
    // defaults alone, and the component has to be given the changed copy.
    Sprite s = halves->sprite();
    s.pivot = {0.0f, 0.0f};  // lower-left corner on the position
    sprite->setSprite(s);
    // With the pivot at the lower left the scale stretches away from the position, so the quad
    // covers x from 0 to 2 and y from 0 to 1, red up to x = 1 and blue after it.
    sprite->transform().setLocalScale({2.0f, 1.0f, 1.0f});

    drawFrame();
    EXPECT_TRUE(near(pixelAt({0.5f, 0.5f}), kRed));
    EXPECT_TRUE(near(pixelAt({1.5f, 0.5f}), kBlue));
    EXPECT_TRUE(near(pixelAt({1.9f, 0.9f}), kBlue));
    EXPECT_TRUE(near(pixelAt({-0.1f, 0.5f}), background()));
    EXPECT_TRUE(near(pixelAt({2.1f, 0.5f}), background()));

    // The flip swaps the halves inside the same quad. The quad is not mirrored about its pivot,
    // which with this one would move it to negative x and leave both probes on the background.
    sprite->setFlipX(true);
    drawFrame();
    EXPECT_TRUE(near(pixelAt({0.5f, 0.5f}), kBlue));
    EXPECT_TRUE(near(pixelAt({1.5f, 0.5f}), kRed));

    // Colour tints, and alpha blends over what is behind.
    sprite->setFlipX(false);
    // White keeps the texture's own colour, so just the alpha acts: half red and half background.
    // With a background red of about 26 the result is about 140, and the wider tolerance allows
    // for rounding in the tint and in the blend.
    sprite->setColor(Color(1, 1, 1, 0.5f));
    drawFrame();
    Color32 half = pixelAt({0.5f, 0.5f});
    Color32 bg = background();
    EXPECT_TRUE(
        near(half,
             Color32(static_cast<std::uint8_t>((255 + bg.r) / 2),
                     static_cast<std::uint8_t>(bg.g / 2), static_cast<std::uint8_t>(bg.b / 2)),
             8))
        << describe(half);
}

TEST_F(RenderTest, AScreenWiderThanTheCamerasWidestShapeShowsTheWorldInACentredBand) {
    // 320x240 shown at most 1:1: a band 240 wide from x = 40, the sides left to the background.
    camera_->setMaxAspect(1.0f);
    // The screen is 4:3 and wider than 1:1, so the world gets 240 of its 320 columns, and (320 -
    // 240) / 2 = 40 are left on each side. The sprite is 40 units wide, so it would reach the side
    // strips if drawing were not held to the band.
    auto red = addSprite("Cover", {0.0f, 0.0f, 0.0f}, solidTexture(kRed));
    red->transform().setLocalScale({40.0f, 40.0f, 1.0f});  // far wider than the screen
    drawFrame();
    struct Probe {
        int x;
        bool world;
    };
    // The columns 39 and 40, and 279 and 280, straddle the two edges, so a band that is off by one
    // pixel fails. The rows at the top, middle and bottom show that it runs the full height.
    for (const Probe& p : {Probe{0, false}, Probe{39, false}, Probe{40, true}, Probe{160, true},
                           Probe{279, true}, Probe{280, false}, Probe{319, false}}) {
        for (int y : {0, 120, 239}) {
            const Color32 got = pixel(p.x, y);
            EXPECT_TRUE(near(got, p.world ? kRed : background()))
                << p.x << ", " << y << ": " << describe(got);
        }
    }
    // The band's edges are the view's edges.
    EXPECT_FLOAT_EQ(camera_->worldToScreen({camera_->leftX(), 0.0f, 0.0f}).x, 40.0f);
    EXPECT_FLOAT_EQ(camera_->worldToScreen({camera_->rightX(), 0.0f, 0.0f}).x, 280.0f);

    // Without the bound the same sprite covers the whole screen.
    camera_->setMaxAspect(0.0f);
    // A bound of 0 means none, so the view has the screen's own shape again and the outermost
    // columns show the sprite.
    drawFrame();
    EXPECT_TRUE(near(pixel(0, 120), kRed));
    EXPECT_TRUE(near(pixel(319, 120), kRed));
}

TEST_F(RenderTest, DrawOrderFollowsLayerThenOrderThenDepthThenSceneOrder) {
    struct Placement {
        // The three keys are listed in order of weight: a later one counts when those before it
        // are equal. For z the smaller value is nearer to the camera and so drawn on top.
        int layer;
        int order;
        float z;
    };
    struct Case {
        const char* what;
        Placement first;  // the red one, made first
        Placement second;
        Color32 expected;
    };
    // The covering object usually loses on a later key, which shows which key decides. In the
    // first row green has the higher order and is nearer, yet red's layer 1 beats layer 0; in the
    // third green is 5 units nearer, yet red's order 2 beats 1.
    const Case cases[] = {
        {"higher layer covers", {1, 0, 0.0f}, {0, 5, -1.0f}, kRed},
        {"higher layer covers (made second)", {0, 0, 0.0f}, {1, 0, 0.0f}, kGreen},
        {"higher order covers within a layer", {0, 2, 0.0f}, {0, 1, -5.0f}, kRed},
        {"nearer covers farther", {0, 0, -1.0f}, {0, 0, 1.0f}, kRed},
        {"nearer covers farther (made second)", {0, 0, 3.0f}, {0, 0, 2.0f}, kGreen},
        {"the later in the scene covers on a tie", {0, 0, 0.0f}, {0, 0, 0.0f}, kGreen},
    };
    auto red = solidTexture(kRed);
    auto green = solidTexture(kGreen);
    for (const Case& c : cases) {
        auto a = addSprite("A", {0.0f, 0.0f, c.first.z}, red);
        a->setSortingLayer(c.first.layer);
        a->setOrderInLayer(c.first.order);
        // Offset by 0.2 so that the two squares overlap without coinciding: red covers -0.5 to 0.5
        // and green -0.3 to 0.7, and the probe at (0.1, 0.1) is in both.
        auto b = addSprite("B", {0.2f, 0.2f, c.second.z}, green);
        b->setSortingLayer(c.second.layer);
        b->setOrderInLayer(c.second.order);
        drawFrame();
        EXPECT_TRUE(near(pixelAt({0.1f, 0.1f}), c.expected))
            << c.what << ": " << describe(pixelAt({0.1f, 0.1f}));
        // Both are removed before the next case. If they stayed, a red square of layer 1 from the
        // first case would cover the squares of the later ones.
        a->object()->destroy();
        b->object()->destroy();
        scene_.flushDestroyed();
    }
}

TEST_F(RenderTest, HiddenRenderersAndObjectsOutsideTheClipPlanesAreNotDrawn) {
    auto sprite = addSprite("Red", {0.0f, 0.0f, 0.0f}, solidTexture(kRed));
    auto parent = scene_.createObject("Parent");
    auto child = addSprite("Child", {2.0f, 0.0f, 0.0f}, solidTexture(kGreen));
    // The child is never disabled itself: below it disappears and comes back through its parent's
    // active flag alone, whereas the red sprite is switched by its own component.
    child->object()->setParent(parent.get());

    sprite->setEnabled(false);
    parent->setActive(false);
    drawFrame();
    EXPECT_TRUE(near(pixelAt({0.0f, 0.0f}), background()));
    EXPECT_TRUE(near(pixelAt({2.0f, 0.0f}), background()));
    // Checks that the hidden ones are left out of the frame's work and not merely invisible in the
    // picture.
    EXPECT_EQ(system_.lastFrame().renderers, 0);

    sprite->setEnabled(true);
    parent->setActive(true);
    drawFrame();
    EXPECT_TRUE(near(pixelAt({0.0f, 0.0f}), kRed));
    EXPECT_TRUE(near(pixelAt({2.0f, 0.0f}), kGreen));
    EXPECT_EQ(system_.lastFrame().renderers, 2);

    // Closer to the camera (at z = -10) than its near clip distance, or behind it: not seen.
    for (float z : {-9.8f, -10.5f, 991.0f}) {
        // The camera is at z = -10, so these are 0.2 in front of it, 0.5 behind it and 1001 in
        // front of it: too near, behind and too far. The position of -9.6 after the loop is 0.4
        // away and seen, so the near limit lies between 0.2 and 0.4.
        sprite->transform().setPosition({0.0f, 0.0f, z});
        drawFrame();
        EXPECT_TRUE(near(pixelAt({0.0f, 0.0f}), background())) << z;
    }
    sprite->transform().setPosition({0.0f, 0.0f, -9.6f});
    drawFrame();
    EXPECT_TRUE(near(pixelAt({0.0f, 0.0f}), kRed));
}

TEST_F(RenderTest, QuadsWithTheSameTextureShareOneDrawCall) {
    // Layer, order and depth are the same for all eight sprites, so they are drawn in scene order:
    // five with one texture and then three with the other. That makes two runs and two draw calls,
    // and 8 quads of two triangles are the 16.
    auto red = solidTexture(kRed);
    auto green = solidTexture(kGreen);
    for (int i = 0; i < 5; ++i)
        addSprite("R", {-3.0f + i * 0.5f, 0.0f, 0.0f}, red);
    for (int i = 0; i < 3; ++i)
        addSprite("G", {-3.0f + i * 0.5f, 2.0f, 0.0f}, green);
    drawFrame();
    EXPECT_EQ(system_.lastFrame().drawCalls, 2);
    EXPECT_EQ(system_.lastFrame().triangles, 16);
}

// --- Materials ------------------------------------------------------------------------------

TEST_F(RenderTest, ChangingASharedMaterialRestylesEveryRendererUsingIt) {
    auto material = std::make_shared<Material>();
    // The texture is white, so the product of texture and tint is the tint itself and a probe
    // reads the material's colour directly.
    material->setMainTexture(solidTexture({255, 255, 255, 255}));
    material->setColor(Color(1, 0, 0));
    // Neither has a sprite of its own: both draw the material's texture.
    for (float x : {-2.0f, 2.0f}) {
        auto object = scene_.createObject("Shared");
        object->transform().setPosition({x, 0.0f, 0.0f});
        object->addComponent<SpriteRenderer>()->setMaterial(material);
    }
    drawFrame();
    EXPECT_TRUE(near(pixelAt({-2.0f, 0.0f}), kRed));
    EXPECT_TRUE(near(pixelAt({2.0f, 0.0f}), kRed));

    // Neither renderer is told of the change. Both hold the same material and have to read it when
    // they draw, not keep a copy from when it was set.
    material->setColor(Color(0, 0, 1));
    drawFrame();
    EXPECT_TRUE(near(pixelAt({-2.0f, 0.0f}), kBlue));
    EXPECT_TRUE(near(pixelAt({2.0f, 0.0f}), kBlue));

    material->setTexture(Material::kMainTexture, solidTexture(kYellow));
    // The tint goes back to white because it multiplies the texture: yellow under the blue tint
    // from before would come out black.
    material->setColor(Color::white());
    drawFrame();
    EXPECT_TRUE(near(pixelAt({-2.0f, 0.0f}), kYellow));
    EXPECT_TRUE(near(pixelAt({2.0f, 0.0f}), kYellow));
}

TEST(RenderMaterial, KeepsNamedFloatsAndTexturesWithoutAllocatingOnUpdate) {
    Material material;
    // A name that was not set gives the caller's fallback, and asking must not create an entry,
    // which the next check shows.
    EXPECT_FLOAT_EQ(material.getFloat("_Offset", -1.0f), -1.0f);
    EXPECT_FALSE(material.hasFloat("_Offset"));
    material.setFloat("_Offset", 0.25f);
    material.setFloat("_Glow", 2.0f);
    // Counted once both names exist. Adding a name may allocate; changing its value must not,
    // since scrolling offsets are set on each frame.
    std::uint64_t before = allocationCount();
    for (int i = 0; i < 100; ++i)
        material.setFloat("_Offset", static_cast<float>(i));
    EXPECT_EQ(allocationCount() - before, 0u);
    EXPECT_FLOAT_EQ(material.getFloat("_Offset"), 99.0f);
    EXPECT_FLOAT_EQ(material.getFloat("_Glow"), 2.0f);

    // A texture with no SDL texture behind it is enough here, because only the identity of the
    // pointer is compared and nothing is drawn.
    auto texture = detail::TextureAccess::adopt("T", nullptr);
    material.setTexture("_MainTex", texture);
    EXPECT_EQ(material.mainTexture(), texture);
    material.setTexture("_Mask", texture);
    EXPECT_EQ(material.texture("_Mask"), texture);
    EXPECT_EQ(material.texture("_Other"), nullptr);
}

// --- Lines and trails ---------------------------------------------------------------------

TEST_F(RenderTest, LineTextureRepeatsEveryTileAndScrollsWithTheOffset) {
    auto material = std::make_shared<Material>();
    material->setMainTexture(solidTexture(kRed, 40, 40, kBlue));  // red then blue along u
    auto line = scene_.createObject("Line")->addComponent<LineRenderer>();
    // The point in the middle lies on a straight run and adds no corner. It is there so that the
    // tiles are seen to carry on across a joint; a pattern that began again at each segment is
    // told apart once the tile no longer divides the segment's length.
    const Vec3 points[] = {{-3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}};
    line->setPositions(points);
    line->setWidths(0.5f, 0.5f);
    // Tiles are measured in world units along the line, so the 6 units hold six tiles. The probes
    // at a quarter and at three quarters of each are in the middle of its red and its blue half.
    line->setTileLength(1.0f);
    line->setMaterial(material);

    // Each unit of length is one tile: its first half red, its second blue.
    drawFrame();
    for (int tile = 0; tile < 6; ++tile) {
        float x = -3.0f + static_cast<float>(tile);
        EXPECT_TRUE(near(pixelAt({x + 0.25f, 0.0f}), kRed)) << "tile " << tile;
        EXPECT_TRUE(near(pixelAt({x + 0.75f, 0.0f}), kBlue)) << "tile " << tile;
    }
    // Half a tile of offset swaps the halves.
    material->setFloat(LineRenderer::kOffsetProperty, 0.5f);
    // The offset is added in tiles, not in units: the point at a quarter of a tile now samples at
    // 0.75, which is blue, and the one at three quarters samples at 1.25, which wraps round to
    // 0.25 and is red.
    drawFrame();
    for (int tile = 0; tile < 6; ++tile) {
        float x = -3.0f + static_cast<float>(tile);
        EXPECT_TRUE(near(pixelAt({x + 0.25f, 0.0f}), kBlue)) << "tile " << tile;
        EXPECT_TRUE(near(pixelAt({x + 0.75f, 0.0f}), kRed)) << "tile " << tile;
    }
    // Without a tile length the start width is the tile.
    material->setFloat(LineRenderer::kOffsetProperty, 0.0f);
    // With the start width of 0.5 as the tile, its red half is the first 0.25 units and its blue
    // half the next. The probes at 0.125 and 0.375 are the middles of those halves.
    line->setTileLength(0.0f);
    drawFrame();
    EXPECT_TRUE(near(pixelAt({-3.0f + 0.125f, 0.0f}), kRed));
    EXPECT_TRUE(near(pixelAt({-3.0f + 0.375f, 0.0f}), kBlue));
}

TEST_F(RenderTest, LineWidthAndColourRunFromStartToEndAndTurnCornersWithoutGaps) {
    auto line = scene_.createObject("Line")->addComponent<LineRenderer>();
    line->transform().setPosition({-1.0f, 0.0f, 0.0f});
    line->setUseWorldSpace(false);
    // After the object's shift of -1 in x, the line runs from (-3, -2) up to (-3, 2) and right to
    // (1, 2). Both legs are 4 long, so the corner is exactly half way and shows the middle of the
    // two colours.
    const Vec3 local[] = {{-2.0f, -2.0f, 0.0f}, {-2.0f, 2.0f, 0.0f}, {2.0f, 2.0f, 0.0f}};
    line->setPositions(local);
    // The width is 0.2 at the start, 0.6 at the corner and 1.0 at the end. At 0.2 along, it is
    // 0.22, so a probe 0.2 to the side misses; near the end its half is 0.49, so one 0.4 above the
    // middle still hits.
    line->setWidths(0.2f, 1.0f);
    line->setColors(Color(1, 0, 0), Color(0, 0, 1));

    drawFrame();
    // Local points are moved by the object: the corner is at world (-3, 2).
    EXPECT_TRUE(near(pixelAt({-3.0f, 2.0f}), Color32(128, 0, 127), 10))
        << describe(pixelAt({-3.0f, 2.0f}));
    EXPECT_TRUE(near(pixelAt({-3.0f, -1.95f}), kRed, 12));
    EXPECT_TRUE(near(pixelAt({0.95f, 2.0f}), kBlue, 12));
    // Thin at the start, wide at the end.
    EXPECT_TRUE(near(pixelAt({-3.0f + 0.2f, -1.8f}), background()));
    EXPECT_FALSE(near(pixelAt({0.8f, 2.0f + 0.4f}), background()));
    // The mitred join fills the outer corner.
    EXPECT_FALSE(near(pixelAt({-3.0f - 0.25f, 2.0f + 0.25f}), background()));
}

TEST_F(RenderTest, TrailRecordsFadesAndForgetsPoints) {
    auto object = scene_.createObject("Ball");
    auto trail = object->addComponent<TrailRenderer>();
    // These four settings decide the counts below: points live for 0.5 seconds, are at least 0.15
    // apart, and at most 8 are kept. The colours fade from opaque green at the newest point to
    // fully transparent at the oldest.
    trail->setTime(0.5f);
    trail->setMinVertexDistance(0.15f);
    trail->setWidths(0.4f, 0.4f);
    trail->setColors(Color(0, 1, 0), Color(0, 1, 0, 0));
    trail->setCapacity(8);

    // Moving 0.1 per frame: every second frame is far enough for a new point.
    for (int frame = 0; frame <= 10; ++frame) {
        // One step of 0.1 is under the minimum distance and two are over it, so points are laid at
        // frames 0, 2, 4, 6, 8 and 10, six in all. The eleven steps take 0.22 seconds, well under
        // the lifetime, so none has expired.
        object->transform().setPosition({-3.0f + 0.1f * static_cast<float>(frame), 0.0f, 0.0f});
        step(0.02f);
    }
    EXPECT_EQ(trail->pointCount(), 6u);
    // Index 0 is the oldest point and the highest index the newest, however the ring is filled.
    EXPECT_TRUE(Vec2::approximately(trail->point(0), {-3.0f, 0.0f}));
    EXPECT_TRUE(Vec2::approximately(trail->point(5), {-2.0f, 0.0f}));

    drawFrame();
    Color32 head = pixelAt({-2.1f, 0.0f});
    Color32 tail = pixelAt({-2.95f, 0.0f});
    EXPECT_TRUE(near(head, kGreen, 20)) << describe(head);
    // Older points are more transparent: the tail is closer to the background.
    EXPECT_LT(tail.g, head.g);
    EXPECT_TRUE(near(pixelAt({-2.5f, 0.5f}), background()));

    // The ring keeps the newest points once full.
    for (int frame = 11; frame <= 40; ++frame) {
        // These thirty steps add just 0.03 seconds, so age removes nothing and the limit has to
        // come from the capacity. Fifteen more points are laid; the last, at frame 40, is at x =
        // -3 + 4 = 1 and has to be the one at index 7.
        object->transform().setPosition({-3.0f + 0.1f * static_cast<float>(frame), 0.0f, 0.0f});
        step(0.001f);
    }
    EXPECT_EQ(trail->pointCount(), 8u);
    EXPECT_TRUE(Vec2::approximately(trail->point(7), {1.0f, 0.0f}));

    // Points older than `time` go; a stopped trail records nothing new.
    trail->setEmitting(false);
    // One step longer than the lifetime makes all eight points too old at once. Emitting is off,
    // because otherwise this same step could record a point at the ball's place and the count
    // would not be 0.
    step(0.6f);
    EXPECT_EQ(trail->pointCount(), 0u);
    trail->setEmitting(true);
    // The ball has not moved, yet a point is recorded: an empty trail has no last point to measure
    // the minimum distance from.
    step(0.02f);
    EXPECT_EQ(trail->pointCount(), 1u);
    trail->clear();
    EXPECT_EQ(trail->pointCount(), 0u);
}

// --- Meshes -------------------------------------------------------------------------------

TEST_F(RenderTest, MeshTakesTheMaterialTintAndItsObjectsTransform) {
    auto object = scene_.createObject("Quad");
    object->transform().setPosition({1.0f, 1.0f, 0.0f});
    object->transform().setLocalScale({2.0f, 2.0f, 1.0f});
    auto mesh = std::make_shared<Mesh>();
    // The vertices form a unit square from the object's position. Scaled by 2 and moved to (1, 1)
    // it ends at (3, 3), which is where the probes just outside it are placed.
    mesh->addVertex({0.0f, 0.0f, 0.0f}, {0, 1}, Color(1, 1, 1));
    mesh->addVertex({1.0f, 0.0f, 0.0f}, {1, 1}, Color(1, 1, 1));
    mesh->addVertex({1.0f, 1.0f, 0.0f}, {1, 0}, Color(0, 1, 1));
    mesh->addVertex({0.0f, 1.0f, 0.0f}, {0, 0}, Color(0, 1, 1));
    mesh->addTriangle(0, 1, 2);
    mesh->addTriangle(0, 2, 3);
    auto renderer = object->addComponent<MeshRenderer>();
    renderer->setMesh(mesh);
    auto material = std::make_shared<Material>();
    // Tint and vertex colour are multiplied per channel: yellow (1, 1, 0) times white stays
    // yellow, and times cyan (0, 1, 1) gives green (0, 1, 0). The probes sit close to the lower
    // and upper edges because the colour changes gradually between them.
    material->setColor(Color(1, 1, 0));
    renderer->setMaterial(material);

    drawFrame();
    // Spans world (1, 1) to (3, 3); yellow tint over white at the bottom, over cyan at the top.
    EXPECT_TRUE(near(pixelAt({1.1f, 1.05f}), kYellow, 20)) << describe(pixelAt({1.1f, 1.05f}));
    EXPECT_TRUE(near(pixelAt({2.9f, 2.95f}), kGreen, 20)) << describe(pixelAt({2.9f, 2.95f}));
    EXPECT_TRUE(near(pixelAt({3.1f, 2.0f}), background()));
    EXPECT_TRUE(near(pixelAt({0.9f, 2.0f}), background()));

    // A broken mesh is skipped with one error line.
    const int broken[] = {0, 1, 7};
    // The mesh has four vertices, so index 7 points past the end. The whole mesh has to be left
    // out, and although it is met in two frames the error may be logged once, or a broken mesh
    // would fill the log.
    mesh->setTriangles(broken);
    drawFrame();
    drawFrame();
    EXPECT_TRUE(near(pixelAt({2.0f, 2.0f}), background()));
    EXPECT_EQ(Log::errorCount(), 1u);
}

// --- Geometry beyond the target -----------------------------------------------------------

// 2,500 world units are 100,000 pixels at this camera.
constexpr float kFar = 2500.0f;

TEST_F(RenderTest, GeometryFarBeyondTheTargetIsCutAndWhatShowsIsFilled) {
    auto red = solidTexture(kRed);
    auto redMaterial = std::make_shared<Material>();
    redMaterial->setMainTexture(red);
    // Builds a triangle whose corners are all far off screen but which contains the whole view: at
    // y = 0 its sides are still 1,250 units from the middle, against the 4 units that are visible.
    auto triangle = [](std::optional<Color> color) {
        auto mesh = std::make_shared<Mesh>();
        const Color c = color.value_or(Color::white());
        mesh->addVertex({-kFar, -kFar, 0.0f}, {0, 1}, c);
        mesh->addVertex({kFar, -kFar, 0.0f}, {1, 1}, c);
        mesh->addVertex({0.0f, kFar, 0.0f}, {0.5f, 0}, c);
        mesh->addTriangle(0, 1, 2);
        return mesh;
    };
    // Each case builds its object through `build` and names the one colour that the whole screen
    // must show. An empty `fill` stands for the background and also for a frame with no triangles
    // at all.
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> build;
        std::optional<Color32> fill;  // nullopt: nothing shows
    };
    const Case cases[] = {
        {"an untextured triangle 100,000 pixels across",
         [&](SceneObject& o) {
             o.addComponent<MeshRenderer>()->setMesh(triangle(Color(0, 1, 0)));
         },
         kGreen},
        {"a textured triangle 100,000 pixels across",
         [&](SceneObject& o) {
             auto r = o.addComponent<MeshRenderer>();
             r->setMesh(triangle(std::nullopt));
             r->setMaterial(redMaterial);
         },
         kRed},
        {"an upright sprite 100,000 pixels across",
         [&](SceneObject& o) {
             o.transform().setLocalScale({2 * kFar, 2 * kFar, 1.0f});
             o.addComponent<SpriteRenderer>()->setSprite(red->sprite());
         },
         kRed},
        {"a turned sprite 100,000 pixels across",
         [&](SceneObject& o) {
             o.transform().setLocalScale({2 * kFar, 2 * kFar, 1.0f});
             o.transform().setLocalAngleZ(30.0f);
             o.addComponent<SpriteRenderer>()->setSprite(red->sprite());
         },
         kRed},
        {"a triangle far off to the left",
         [&](SceneObject& o) {
             // Moved 7,500 units to the left, it spans x from -10,000 to -5,000. Nothing of it
             // reaches the view, so it must be dropped altogether rather than cut down to an edge.
             o.transform().setPosition({-3.0f * kFar, 0.0f, 0.0f});
             o.addComponent<MeshRenderer>()->setMesh(triangle(Color(0, 1, 0)));
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        auto object = scene_.createObject("Far");
        c.build(*object);
        drawFrame();
        // Samples a grid of 7 pixels instead of all 76,800, since each read goes through the
        // renderer by itself. The regular step still crosses the picture in both directions, so a
        // missing wedge or strip of any size shows.
        int wrong = 0;
        for (int y = 0; y < kHeight; y += 7)
            for (int x = 0; x < kWidth; x += 7)
                if (!near(pixel(x, y), c.fill.value_or(background())))
                    ++wrong;
        // The grid ends at x = 315 and y = 238, short of the right and bottom edges, so the
        // corners are read separately. They are also the first pixels lost when a shape is cut too
        // tightly.
        for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1},
                            {kWidth - 1, kHeight - 1}})
            if (!near(pixel(x, y), c.fill.value_or(background())))
                ++wrong;
        EXPECT_EQ(wrong, 0) << c.what << ": " << describe(pixel(kWidth / 2, kHeight / 2));
        // What went to SDL is the visible part, a few triangles at most.
        EXPECT_LE(system_.lastFrame().triangles, c.fill ? 8 : 0) << c.what;
        EXPECT_EQ(Log::errorCount(), 0u) << c.what << ": "
                                         << (Log::errors().empty() ? "" : Log::errors()[0]);
        // The object covers the whole screen, so it has to be gone before the next case is drawn.
        object->destroy();
        scene_.flushDestroyed();
    }
}

TEST_F(RenderTest, CuttingGeometryAtTheEdgesAllocatesNothingInASteadyFrame) {
    auto red = solidTexture(kRed);
    // Across the left edge, across the top-right corner turned, and a huge triangle behind.
    auto wide = addSprite("Wide", {-4.0f, 0.0f, 0.0f}, red);
    // Three units wide and centred on the left edge, it spans x from -5.5 to -2.5, so about half
    // of it is cut away.
    wide->transform().setLocalScale({3.0f, 1.0f, 1.0f});
    auto turned = addSprite("Turned", {4.0f, 3.0f, 0.0f}, red);
    turned->transform().setLocalAngleZ(20.0f);
    auto mesh = std::make_shared<Mesh>();
    mesh->addVertex({-kFar, -kFar, 0.0f}, {}, Color(0, 0, 1));
    mesh->addVertex({kFar, -kFar, 0.0f}, {}, Color(0, 1, 0));
    mesh->addVertex({0.0f, kFar, 0.0f}, {}, Color(1, 0, 0));
    mesh->addTriangle(0, 1, 2);
    auto back = scene_.createObject("Back");
    // At z = 1 it is farther from the camera than the two sprites at z = 0, which stay visible in
    // front of it.
    back->transform().setPosition({0.0f, 0.0f, 1.0f});
    back->addComponent<MeshRenderer>()->setMesh(mesh);

    // Everything moves a little each frame, so the cut shapes change and their vertices have to be
    // worked out anew. With still objects, results kept from an earlier frame would hide an
    // allocation.
    auto frame = [&](int i) {
        const float t = static_cast<float>(i) * 0.1f;
        wide->transform().setPosition({-4.0f + 0.3f * std::sin(t), 0.0f, 0.0f});
        turned->transform().setLocalAngleZ(20.0f + 10.0f * std::sin(t));
        back->transform().setPosition({std::sin(t), 0.0f, 1.0f});
        drawFrame();
    };
    // Buffers may grow in the first ten frames; after those the counter is read, and thirty more
    // frames must fit into what is already there.
    for (int i = 0; i < 10; ++i)
        frame(i);
    const std::uint64_t before = allocationCount();
    for (int i = 10; i < 40; ++i)
        frame(i);
    EXPECT_EQ(allocationCount() - before, 0u);
    // Shows that the frames which allocated nothing did draw: both probes are on the parts of the
    // sprites that remain after the cut.
    EXPECT_TRUE(near(pixelAt({-3.9f, 0.0f}), kRed));
    EXPECT_TRUE(near(pixelAt({3.95f, 2.95f}), kRed));
}

// The software renderer sets up a textured triangle in 32-bit fixed point, its area times the
// third corner's texel coordinate: half of a 2048-pixel square showing the middle of a
// 512-texel texture is past that whichever corner comes third, and read outside the texture
// before it was split.
TEST(RenderLargeTriangle, TooLargeForTheRasterizersSetUpIsDrawnInPieces) {
    // This test uses a target of its own size and not the fixture, so it quiets and empties the
    // log itself and turns echoing back on at the end.
    Log::setEcho(false);
    Log::clear();
    constexpr int kSize = 2048;
    std::unique_ptr<Display> display = Display::openOffscreen(kSize, kSize);
    ASSERT_NE(display, nullptr);
    {
        // The inner block ends the device, the batch and the texture while the display is still
        // open, and before the error count is read, so an error logged as they go is counted too.
        RenderDevice device(display->renderer(), kSize, kSize);
        auto halves = solidTexture(kRed, 512, 512, kBlue);
        display->clear(Color(0, 0, 0));
        DrawBatch batch;
        batch.begin(display->renderer());
        const float s = static_cast<float>(kSize);
        // The half of the square below the diagonal from the top left to the bottom right, in
        // pixels. The texture coordinate u is 0.25 + 0.5 * x / 2048, which reaches the border
        // between red and blue, 0.5, at x = 1024; the probes at 900 and 1150 lie on either side of
        // it.
        const Vec2 positions[3] = {{0, 0}, {0, s}, {s, s}};
        const Vec2 uvs[3] = {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
        const int indices[3] = {0, 1, 2};
        // No colours per vertex are given, so the single white applies to all three and the
        // texture shows unchanged.
        batch.addTriangles(detail::sdlTexture(*halves), positions, uvs, nullptr,
                           {255, 255, 255, 255}, 3, indices, 3);
        batch.end();
        // One triangle went in, so a higher count shows that it was split. The probes below show
        // that the pieces together still make the same picture.
        EXPECT_GT(batch.triangles(), 1);

        // Reads a pixel as the fixture's helper does, but from this test's own display.
        auto at = [&](int x, int y) {
            std::uint8_t rgba[4] = {};
            SDL_Rect one{x, y, 1, 1};
            SDL_RenderReadPixels(display->renderer(), &one, SDL_PIXELFORMAT_RGBA32, rgba, 4);
            return Color32{rgba[0], rgba[1], rgba[2], rgba[3]};
        };
        // The texture's left half left of the middle, its right half right of it, nothing above
        // the diagonal.
        EXPECT_TRUE(near(at(100, 1900), kRed)) << describe(at(100, 1900));
        EXPECT_TRUE(near(at(900, 1500), kRed)) << describe(at(900, 1500));
        EXPECT_TRUE(near(at(1150, 1500), kBlue)) << describe(at(1150, 1500));
        EXPECT_TRUE(near(at(2040, 2046), kBlue)) << describe(at(2040, 2046));
        // Here y is smaller than x, so the point is above the diagonal and must keep the black of
        // the clear: splitting may not spill outside the triangle.
        EXPECT_TRUE(near(at(1500, 200), Color32(0, 0, 0))) << describe(at(1500, 200));
    }
    EXPECT_EQ(Log::errorCount(), 0u);
    Log::setEcho(true);
}

// --- Seams between triangles ------------------------------------------------------------

// An opaque texture: a red frame an eighth of its width and height wide around a white middle.
std::shared_ptr<Texture> framedTexture(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    // The border is rounded down to whole texels on each side and the middle takes what is left:
    // 512 gives 64, 384 and 64, and 32 gives 4, 24 and 4. The test below finds the same border as
    // an eighth of the quad on screen.
    SDL_Rect middle{width / 8, height / 8, width - width / 8 * 2, height - height / 8 * 2};
    SDL_FillRect(s, &middle, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    return detail::textureFromSurface("Framed", s);
}

// A large picture drawn as two triangles must show its texture at every pixel it covers: the
// pixels along the shared diagonal neither left out nor sampled from elsewhere in the texture,
// wherever the quad sits, whatever its size and however its triangles are given.
TEST(RenderSeams, EveryPixelOfATexturedQuadShowsItsTexture) {
    Log::setEcho(false);
    Log::clear();
    // How the two triangles are given, with the corners numbered top-left, top-right,
    // bottom-right, bottom-left on screen.
    enum class Order {
        RisingDiagonal,   // 3-2-1 and 3-1-0, as the interface builds its boxes
        FallingDiagonal,  // 0-1-2 and 0-2-3
        Reversed,         // 1-0-3 and 1-3-2: the rising diagonal, wound the other way
        AddQuad,          // through addQuad, as sprites go
    };
    struct Case {
        // Sizes and edges are in screen pixels with y going down, and the edges are those before
        // the turn. They may lie outside the screen, in which case just the pixels that are on it
        // are checked.
        const char* what;
        int width, height;  // screen
        float left, top, right, bottom;
        int textureSize;
        Order order;
        float degrees;  // turned about its centre
        int textureHeight = 0;  // 0: square
    };
    const Case cases[] = {
        // The game-over card's picture and place.
        {"a card at 1920x1080", 1920, 1080, 453.7501f, 91.125f, 1466.25f, 867.375f, 640,
         Order::RisingDiagonal, 0, 512},
        {"a card at 1920x1080 with fractions", 1920, 1080, 480.5f, 120.25f, 1440.75f, 840.5f,
         512, Order::RisingDiagonal, 0},
        {"the whole of 1920x1080", 1920, 1080, 0, 0, 1920, 1080, 512, Order::RisingDiagonal, 0},
        {"past every edge of 1920x1080", 1920, 1080, -100, -60, 2020, 1140, 512,
         Order::Reversed, 0},
        {"half off the left at 1920x1080", 1920, 1080, -700, 200, 700, 900, 256,
         Order::RisingDiagonal, 0},
        {"a card at 960x640", 960, 640, 100.3f, 60.6f, 860.1f, 580.9f, 512,
         Order::RisingDiagonal, 0},
        {"a small texture stretched at 960x640", 960, 640, 200, 100, 700, 500, 32,
         Order::Reversed, 0},
        {"the other diagonal at 1280x720", 1280, 720, 140, 60, 1140, 660, 512,
         Order::FallingDiagonal, 0},
        {"a sprite at 1920x1080", 1920, 1080, 300, 90, 1620, 990, 512, Order::AddQuad, 0},
        {"turned at 1920x1080", 1920, 1080, 460, 140, 1460, 940, 512, Order::RisingDiagonal,
         20},
        {"turned, half off the right at 1920x1080", 1920, 1080, 1200, 100, 2600, 1000, 512,
         Order::RisingDiagonal, 25},
        {"turned the other way at 960x640", 960, 640, 180, 120, 780, 520, 64, Order::AddQuad,
         -35},
    };
    for (const Case& c : cases) {
        // Each case opens a screen of its own size and closes it at the end of the round; the
        // renderer is then fetched from the device that has become current, so it must not be kept
        // from one round to the next.
        HeadlessScreen screen(c.width, c.height);
        ASSERT_TRUE(screen.valid()) << c.what;
        SDL_Renderer* renderer = RenderDevice::current()->renderer();
        const int textureHeight = c.textureHeight > 0 ? c.textureHeight : c.textureSize;
        auto texture = framedTexture(c.textureSize, textureHeight);
        // Blue occurs nowhere in the texture, so a pixel that neither triangle covered is told
        // apart from a white one, and a red one in the middle means that the texture was sampled
        // in the wrong place.
        SDL_SetRenderDrawColor(renderer, 0, 0, 255, 255);
        SDL_RenderClear(renderer);

        const float cx = (c.left + c.right) * 0.5f;
        const float cy = (c.top + c.bottom) * 0.5f;
        const float angle = c.degrees * kDegToRad;
        // Turns a corner about the quad's centre. As y goes down on screen, a positive angle turns
        // it clockwise.
        auto turn = [&](float x, float y) {
            const float dx = x - cx;
            const float dy = y - cy;
            return Vec2{cx + dx * std::cos(angle) - dy * std::sin(angle),
                        cy + dx * std::sin(angle) + dy * std::cos(angle)};
        };
        // Clockwise from the top left, the numbering that the index lists and the texture
        // coordinates both follow; changing it in one place alone would twist or mirror the
        // picture.
        const Vec2 corners[4] = {turn(c.left, c.top), turn(c.right, c.top),
                                 turn(c.right, c.bottom), turn(c.left, c.bottom)};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        DrawBatch batch;
        batch.begin(renderer);
        SDL_Texture* sdl = detail::sdlTexture(*texture);
        if (c.order == Order::AddQuad) {
            batch.addQuad(sdl, corners, uvs, SDL_Color{255, 255, 255, 255});
        } else {
            // The rows are picked by the value of the enumerator, so they must stand in the same
            // order as in Order. AddQuad has no row and is handled before, which is why it has to
            // remain the last one.
            static const int kIndices[3][6] = {
                {3, 2, 1, 3, 1, 0}, {0, 1, 2, 0, 2, 3}, {1, 0, 3, 1, 3, 2}};
            batch.addTriangles(sdl, corners, uvs, nullptr, {255, 255, 255, 255}, 4,
                               kIndices[static_cast<int>(c.order)], 6);
        }
        batch.end();

        // The whole picture is fetched in one read, since up to two million pixels are looked at
        // and one read for each would take far too long. Rows are packed without padding, width *
        // 4 bytes apart.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width) * c.height * 4);
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                       c.width * 4),
                  0);
        // Each pixel's centre in the quad's own frame, in pixels from its top-left corner.
        const float w = c.right - c.left;
        const float h = c.bottom - c.top;
        // The texture's border is an eighth of it, so on screen it is an eighth of the quad,
        // whatever the texture's resolution.
        const float frame = w / 8.0f;  // the frame's width and height on screen
        const float frameH = h / 8.0f;
        // Rounding of corners, and the filtering of a stretched copy across a texel or so.
        const float kMargin = 2.0f + 1.5f * std::max(w / static_cast<float>(c.textureSize),
                                                     h / static_cast<float>(textureHeight));
        // The pixels examined are counted beside the wrong ones, so that a case whose margins
        // leave nothing to look at can be noticed.
        int middle = 0, wrongMiddle = 0, framePixels = 0, wrongFrame = 0;
        std::string first;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // The pixel's centre is half a pixel in from its corner. Turning it back by the
                // same angle and adding half the size gives its place in the unturned quad, so the
                // areas below are plain ranges; at 0 degrees u is just x + 0.5 - left.
                const float dx = static_cast<float>(x) + 0.5f - cx;
                const float dy = static_cast<float>(y) + 0.5f - cy;
                const float u = dx * std::cos(angle) + dy * std::sin(angle) + w * 0.5f;
                const float v = -dx * std::sin(angle) + dy * std::cos(angle) + h * 0.5f;
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * c.width + x) * 4];
                // Takes the border and the margin off each side. For the 32-texel texture
                // stretched to 500 x 400 the border is 62.5 wide and the margin 2 + 1.5 * 15.6 =
                // 25.4, so u has to be between about 87.9 and 412.1.
                const bool inMiddle = u > frame + kMargin && u < w - frame - kMargin &&
                                      v > frameH + kMargin && v < h - frameH - kMargin;
                // The middle of the left and right frames, away from their edges.
                const bool inFrame = ((u > kMargin && u < frame - kMargin) ||
                                      (u > w - frame + kMargin && u < w - kMargin)) &&
                                     v > h * 0.25f && v < h * 0.75f;
                if (inMiddle) {
                    ++middle;
                    // White passes with a little rounding, while the blue of a gap, the red of the
                    // border and a mixture of either with white each have a channel far below 250.
                    if (p[0] < 250 || p[1] < 250 || p[2] < 250) {
                        // Keeps the place and colour of the first wrong pixel in reading order and
                        // merely counts the others, so a failing case gives one place to look at
                        // instead of thousands of lines.
                        if (wrongMiddle++ == 0)
                            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                    describe({p[0], p[1], p[2], 255});
                    }
                } else if (inFrame) {
                    ++framePixels;
                    if (p[0] < 200 || p[1] > 60 || p[2] > 60)
                        ++wrongFrame;
                }
            }
        // Without this a quad that is off the screen, or a margin that leaves no middle, would
        // pass with no pixel tested. The count of border pixels below is guarded in the same way.
        EXPECT_GT(middle, 1000) << c.what;
        EXPECT_EQ(wrongMiddle, 0) << c.what << ": of " << middle << " pixels, first " << first;
        EXPECT_GT(framePixels, 100) << c.what;
        EXPECT_EQ(wrongFrame, 0) << c.what << ": the texture's frame, " << framePixels
                                 << " pixels";
        EXPECT_EQ(Log::errorCount(), 0u) << c.what;
    }
    Log::setEcho(true);
}

TEST(RenderMesh, ClearKeepsCapacitySoRefillingAllocatesNothing) {
    Mesh mesh;
    mesh.markDynamic();
    // Clears the mesh and builds that many separate squares. addVertex returns the new vertex's
    // index, from which the other three corners follow as a + 1 to a + 3.
    auto fill = [&](int quads) {
        mesh.clear();
        for (int i = 0; i < quads; ++i) {
            float x = static_cast<float>(i);
            int a = mesh.addVertex({x, 0, 0});
            mesh.addVertex({x + 1, 0, 0});
            mesh.addVertex({x + 1, 1, 0});
            mesh.addVertex({x, 1, 0});
            mesh.addTriangle(a, a + 1, a + 2);
            mesh.addTriangle(a, a + 2, a + 3);
        }
    };
    // The largest fill comes first and sets the capacity. The rounds after it go from 50 squares
    // down to 31, so all of them fit; a larger one would have to allocate.
    fill(50);
    std::uint64_t before = allocationCount();
    for (int round = 0; round < 20; ++round)
        fill(50 - round);
    EXPECT_EQ(allocationCount() - before, 0u);
    EXPECT_TRUE(mesh.valid());
    EXPECT_EQ(mesh.vertices().size(), 31u * 4u);
    // Only positions were passed, yet the other two lists have grown along with them. A mesh whose
    // lists have differing lengths is not valid, so addVertex has to fill in defaults.
    EXPECT_EQ(mesh.uvs().size(), mesh.vertices().size());
    EXPECT_EQ(mesh.colors().size(), mesh.vertices().size());
}

TEST(RenderMesh, RangeWritesKeepTheHeadAndEndTheListAfterTheRange) {
    struct Case {
        const char* what;
        std::size_t offset, count, expectedSize;
    };
    // The list begins with 8 vertices and ends where the written range ends, whether that is
    // shorter or longer: 2 + 3 = 5, 6 + 4 = 10, 9 + 1 = 10 and 0 + 0 = 0.
    const Case cases[] = {
        {"inside: the tail is cut", 2, 3, 5},
        {"past the end: the list grows", 6, 4, 10},
        {"gap: filled with zeros", 9, 1, 10},
        {"empty at 0: cleared", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh mesh;
        std::vector<Vec3> head(8, Vec3{7, 7, 0});
        mesh.setVertices(head);
        // Room for 16 is made before counting starts, since the longest result is 10; writing
        // within the reserved room must not allocate.
        mesh.reserve(16, 0);
        const std::vector<Vec3> values(c.count, Vec3{1, 2, 0});
        const std::uint64_t before = allocationCount();
        mesh.writeVertices(c.offset, values);
        EXPECT_EQ(allocationCount() - before, 0u);
        ASSERT_EQ(mesh.vertices().size(), c.expectedSize);
        for (std::size_t i = 0; i < c.expectedSize; ++i) {
            // Works out where each element came from: the range holds 1, what is left of the old
            // head holds 7 and a gap holds 0. With offset 9, index 8 is neither in the range nor
            // in the head of 8, so it must be 0.
            const float expected = i >= c.offset ? 1.0f : (i < head.size() ? 7.0f : 0.0f);
            EXPECT_EQ(mesh.vertices()[i].x, expected) << i;
        }
    }
}

TEST(RenderMesh, ValidityCoversIndicesAndPerVertexLists) {
    struct Case {
        const char* what;
        std::vector<int> triangles;
        std::size_t uvs;
        std::size_t colors;
        bool valid;
    };
    // There are three vertices, so the good indices are 0 to 2. The lists of texture coordinates
    // and colours may be empty or have exactly three entries; two or four make the mesh invalid.
    const Case cases[] = {
        {"plain", {0, 1, 2}, 0, 0, true},
        {"with lists", {0, 1, 2, 2, 1, 0}, 3, 3, true},
        {"index past the end", {0, 1, 3}, 0, 0, false},
        {"negative index", {0, -1, 2}, 0, 0, false},
        {"not triples", {0, 1}, 0, 0, false},
        {"too few uvs", {0, 1, 2}, 2, 0, false},
        {"too many colours", {0, 1, 2}, 0, 4, false},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        const Vec3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.setVertices(v);
        mesh.setTriangles(c.triangles);
        std::vector<Vec2> uvs(c.uvs);
        mesh.setUvs(uvs);
        std::vector<Color> colors(c.colors);
        mesh.setColors(colors);
        EXPECT_EQ(mesh.valid(), c.valid) << c.what;
    }
}

// --- Resource files and prefabs ------------------------------------------------------------

class RenderFilesTest : public RenderTest {
  protected:
    // The base comes first because the device it makes is given the resources at the end. Loaders
    // and components are registered before a test writes or loads anything, as both are looked up
    // by the files' kinds and the type names in prefabs.
    void SetUp() override {
        RenderTest::SetUp();
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal. The folder it makes is new, so tests that run at the same time don't see
        // each other's files.
        char pattern[] = "/tmp/vantry-render-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        resources_ = std::make_unique<Resources>(root_);
        registerRenderLoaders(*resources_);
        registerRenderComponents(registry_);
        // The device gets a plain pointer; resources_ stays the owner and has to outlive the
        // device's use of it.
        device_->setResources(resources_.get());
    }
    // The base goes first here too: it ends the scene and the device, which holds a pointer to the
    // resources, before the resources go. The folder is deleted when nothing is left that reads
    // from it.
    void TearDown() override {
        RenderTest::TearDown();
        resources_.reset();
        fs::remove_all(root_);
    }
    void write(const std::string& relative, const std::string& text) {
        fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is fully
        // on disk before the caller asks for the file to be loaded.
        std::ofstream(file, std::ios::binary) << text;
    }
    void writePng(const std::string& relative, Color32 color, int size) {
        fs::create_directories((root_ / relative).parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
        // The assertion ends this helper alone and not the test that called it; the failure is
        // still reported there.
        ASSERT_EQ(IMG_SavePNG(s, (root_ / relative).c_str()), 0);
        SDL_FreeSurface(s);
    }

    fs::path root_;
    std::unique_ptr<Resources> resources_;
    ComponentRegistry registry_;
};

TEST_F(RenderFilesTest, PrefabRenderersFindTheirMaterialsSpritesAndMeshesByName) {
    writePng("Sprites/Flag.png", {255, 255, 255, 255}, 20);
    // Pivot at the lower-left and 20 pixels per unit: a 1 x 1 square from the position up.
    write("Sprites/Flag.sprite", R"({"pivot": [0, 0], "pixelsPerUnit": 20})");
    // The material names its texture as a resource, without the file's ending, and the prefab
    // below names the material in the same way, so loading the prefab leads through two further
    // files.
    write("Materials/Red.mat",
          R"({"color": {"r": 1, "g": 0, "b": 0, "a": 1}, "texture": "Sprites/Flag",
              "floats": {"_Offset": 0.5}})");
    write("Meshes/Wedge.mesh", R"({"vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1, 2],
              "colors": [[0, 0, 1], [0, 0, 1], [0, 0, 1]]})");
    // Covers each way a renderer gets its data: sprite, material and mesh by name, a mesh written
    // out in the prefab and a line with its points. Positions, vertices and colours are given in
    // their short and long forms.
    write("Course.prefab", R"({"name": "Course", "children": [
        {"name": "Flag", "position": [-2, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "Sprites/Flag", "material": "Materials/Red"}]},
        {"name": "Wedge", "position": [1, 0], "components": [
            {"type": "MeshRenderer", "meshName": "Meshes/Wedge"}]},
        {"name": "Inline", "position": [1, -2], "components": [
            {"type": "MeshRenderer", "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0]],
                                              "triangles": [0, 1, 2],
                                              "colors": [[0, 1, 0, 1], [0, 1, 0, 1], [0, 1, 0, 1]]}}]},
        {"name": "Rope", "components": [
            {"type": "LineRenderer", "positions": [[-3, 2], [3, 2]], "startWidth": 0.3,
             "endWidth": 0.3, "startColor": [1, 1, 0], "endColor": [1, 1, 0]}]}]})");

    auto material = resources_->load<Material>("Materials/Red");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->color(), Color(1, 0, 0, 1));
    // Compares pointers: asking for the texture by name gives the same object that the material
    // already holds, not a second one read from the file.
    EXPECT_EQ(material->mainTexture(), resources_->load<Texture>("Sprites/Flag"));
    EXPECT_FLOAT_EQ(material->getFloat("_Offset"), 0.5f);

    auto prefab = resources_->load<Prefab>("Course");
    ASSERT_NE(prefab, nullptr);
    auto course = prefab->instantiate(registry_);
    ASSERT_NE(course, nullptr);
    scene_.add(course);
    drawFrame();

    EXPECT_TRUE(near(pixelAt({-1.9f, 0.1f}), kRed));  // white sprite tinted by the material
    EXPECT_TRUE(near(pixelAt({-1.1f, 0.9f}), kRed));
    EXPECT_TRUE(near(pixelAt({-2.1f, 0.5f}), background()));
    // The wedge's corners are (1, 0), (2, 0) and (1, 1), so (1.2, 0.2) is inside and (1.8, 0.8) is
    // beyond its slanted side. The inline triangle at (1, -2) slopes the other way, and (1.8,
    // -1.8) is under its slope.
    EXPECT_TRUE(near(pixelAt({1.2f, 0.2f}), kBlue));
    EXPECT_TRUE(near(pixelAt({1.8f, 0.8f}), background()));
    EXPECT_TRUE(near(pixelAt({1.8f, -1.8f}), kGreen));
    EXPECT_TRUE(near(pixelAt({0.0f, 2.0f}), kYellow));
    EXPECT_EQ(Log::errorCount(), 0u) << (Log::errors().empty() ? "" : Log::errors().front());

    // A copy shares the static mesh.
    auto wedge = course->find("Wedge")->getComponent<MeshRenderer>();
    auto copy = std::static_pointer_cast<MeshRenderer>(wedge->clone());
    EXPECT_EQ(copy->mesh(), wedge->mesh());
    // A dynamic mesh is one that its owner rewrites, so two renderers must not share it, or
    // changing one would change the other. From here on a clone gets its own mesh with the same
    // three vertices.
    wedge->mesh()->markDynamic();
    copy = std::static_pointer_cast<MeshRenderer>(wedge->clone());
    EXPECT_NE(copy->mesh(), wedge->mesh());
    EXPECT_EQ(copy->mesh()->vertices().size(), 3u);
}

TEST_F(RenderFilesTest, BadResourceFilesAreRefusedWithAClearLine) {
    writePng("Sprites/Dot.png", {255, 255, 255, 255}, 4);
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    };
    // The messages are parts of the expected line. They name the file, or the key at fault with
    // its full path, so that whoever wrote the resource can find the place.
    const Case cases[] = {
        {"A.mat", R"({"texture": "Sprites/None"})", "A.mat: texture 'Sprites/None' not found"},
        {"B.mat", R"({"floats": {"_Offset": "fast"}})",
         "key \"floats._Offset\" should be a number"},
        {"C.mat", R"({"color": {"r": 2}})", "should be a number from 0 to 1"},
        {"D.mat", R"({"color": )", "D.mat: malformed JSON"},
        {"E.mesh", R"({"vertices": [[0, 0]], "triangles": [0, 1, 2]})", "E.mesh: triangles"},
        {"F.mesh", R"({"vertices": "none"})", "\"vertices\" should be an array"},
        {"G.png", "not a picture", "Cannot read image"},
        {"H.ttf", "not a font", "Cannot open font 'H'"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a message left by the one before can't satisfy this one.
        Log::clear();
        write(c.file, c.text);
        // Resources are asked for by name without the ending. The cases have different letters, so
        // each name matches one file and the loader is chosen by that file's kind.
        std::string name = fs::path(c.file).stem().string();
        EXPECT_EQ(resources_->loadAny(name), nullptr) << c.file;
        EXPECT_TRUE(Log::contains(c.message))
            << c.file << ": " << (Log::errors().empty() ? "" : Log::errors()[0]);
    }
}

TEST_F(RenderFilesTest, MeshesWithAbsurdCoordinatesAreRefusedWithOneLine) {
    struct Case {
        const char* vertex;  // the second of three
        const char* message;
    };
    // The refused vertex is the second, hence "vertex 1" when counting from 0. NaN is not a JSON
    // number, so that file already fails in parsing; the last three are good JSON and are caught
    // by the bound, which holds for negative values and for z as well.
    const Case cases[] = {
        {"[NaN, 0, 0]", "Meshes/Bad.mesh: malformed JSON"},
        {"[1e999, 0, 0]", "Meshes/Bad.mesh"},
        {"[0, -1e30, 0]", "Meshes/Bad.mesh: vertex 1 has a coordinate"},
        {"[2000000, 0, 0]", "Meshes/Bad.mesh: vertex 1 has a coordinate"},
        {"[0, 0, 1e7]", "Meshes/Bad.mesh: vertex 1 has a coordinate"},
    };
    for (const Case& c : cases) {
        Log::clear();
        write("Meshes/Bad.mesh", std::string(R"({"vertices": [[0, 0, 0], )") + c.vertex +
                                     R"(, [0, 1, 0]], "triangles": [0, 1, 2]})");
        // Loads the file directly and not through resources_, because the same name is written
        // again with other content in each round.
        EXPECT_EQ(Mesh::loadFile(root_ / "Meshes/Bad.mesh", "Meshes/Bad"), nullptr) << c.vertex;
        EXPECT_EQ(Log::errorCount(), 1u) << c.vertex;
        EXPECT_TRUE(Log::contains(c.message))
            << c.vertex << ": " << (Log::errors().empty() ? "" : Log::errors()[0]);
    }
    // Large but sane: three hundred times a course mesh is still far within the bound.
    Log::clear();
    // The coordinates of 999999 here and 2000000 above stand on either side of the bound, so it
    // can't be tightened below the one or loosened past the other without a failure.
    write("Meshes/Big.mesh", R"({"vertices": [[0, 0, 0], [-999999, 5100, 0], [4200, 999999, 0]],
                                 "triangles": [0, 1, 2]})");
    EXPECT_NE(Mesh::loadFile(root_ / "Meshes/Big.mesh", "Meshes/Big"), nullptr);
    EXPECT_EQ(Log::errorCount(), 0u);

    // In a prefab the refused mesh is simply missing; the rest draws.
    write("Meshes/Bad.mesh", R"({"vertices": [[0, 0, 0], [1e30, 0, 0], [0, 1, 0]],
                                 "triangles": [0, 1, 2]})");
    writePng("Sprites/Dot.png", {255, 0, 0, 255}, 40);
    write("Hole.prefab", R"({"name": "Hole", "children": [
        {"name": "Ground", "components": [{"type": "MeshRenderer", "meshName": "Meshes/Bad"}]},
        {"name": "Flag", "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Dot"}]}]})");
    auto prefab = resources_->load<Prefab>("Hole");
    ASSERT_NE(prefab, nullptr);
    auto hole = prefab->instantiate(registry_);
    ASSERT_NE(hole, nullptr);
    scene_.add(hole);
    drawFrame();
    // The object and its renderer exist and just the mesh is null, so code that goes through a
    // prefab's renderers has to expect that. Drawing such a renderer adds no further error, as the
    // count of 1 shows.
    EXPECT_EQ(hole->find("Ground")->getComponent<MeshRenderer>()->mesh(), nullptr);
    EXPECT_TRUE(near(pixelAt({0.0f, 0.0f}), kRed));
    EXPECT_TRUE(Log::contains("Meshes/Bad.mesh: vertex 1 has a coordinate"));
    EXPECT_EQ(Log::errorCount(), 1u) << "the refusal is the only line: " << Log::errors().size();
}

// --- Text ----------------------------------------------------------------------------------

TEST_F(RenderTest, TextIsDrawnOnceAndReusedUntilItChanges) {
    auto font = Font::fromFile(kFontFile, "Fonts/WenQuanYiMicroHei");
    ASSERT_NE(font, nullptr);
    auto label = scene_.createObject("Score")->addComponent<TextMesh>();
    label->setFont(font);
    label->setText("关卡 7");
    TextCache& cache = device_->textCache();
    // The cache may already have drawn something, so the checks below are made against this
    // starting count.
    std::uint64_t start = cache.renderCount();

    drawFrame();
    EXPECT_EQ(cache.renderCount(), start + 1);
    Vec2 size = label->worldSize();
    drawFrame();
    label->setColor(Color(1, 0, 0));  // a tint: no new texture
    // Setting the same text again must not count as a change, since callers may set it on each
    // frame without checking. The colour is applied when the texture is drawn, so it is no reason
    // for a new one either.
    label->setText("关卡 7");
    drawFrame();
    EXPECT_EQ(cache.renderCount(), start + 1);

    label->setText("关卡 8");
    drawFrame();
    EXPECT_EQ(cache.renderCount(), start + 2);
    // The text is the same but the glyphs must be drawn at another size, so this takes a new
    // texture and makes the block larger in the world.
    label->setFontSize(64);
    drawFrame();
    EXPECT_EQ(cache.renderCount(), start + 3);
    EXPECT_GT(label->worldSize().y, size.y * 1.5f);

    // A second label with the same text shares the texture.
    auto twin = scene_.createObject("Twin")->addComponent<TextMesh>();
    twin->setFont(font);
    twin->setText("关卡 8");
    // Text, font and size have to agree with the first label's for the texture to be shared, which
    // is why the size is set to 64 here too.
    twin->setFontSize(64);
    drawFrame();
    EXPECT_EQ(cache.renderCount(), start + 3);
}

TEST_F(RenderTest, WorldTextIsRasterisedAtTheSizeItIsDrawn) {
    auto font = Font::fromFile(kFontFile, "Fonts/WenQuanYiMicroHei");
    ASSERT_NE(font, nullptr);
    auto label = scene_.createObject("Bonus")->addComponent<TextMesh>();
    label->setFont(font);
    label->setText("+5");
    label->setFontSize(48);
    // 48 * 0.0125 = 0.6 units, which is 24 pixels at the fixture's 40 pixels per unit.
    label->setCharacterSize(0.0125f);  // type 0.6 units high whatever the font size
    TextCache& cache = device_->textCache();
    const float pixelsPerUnit = camera_->pixelsPerUnit();

    struct Case {
        const char* what;
        float objectScale;
        float orthoFactor;  // of the fixture's view height
        float expectedRaster;
    };
    // The view's pixels per unit and the object's scale both set the drawn size.
    const Case cases[] = {
        {"as set up", 1.0f, 1.0f, 0.6f * pixelsPerUnit},
        {"zoomed in twice", 1.0f, 0.5f, 1.2f * pixelsPerUnit},
        {"object scaled down", 0.25f, 1.0f, 0.15f * pixelsPerUnit},
        {"zoomed far out: at least one pixel", 1.0f, 1000.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label->transform().setLocalScale({c.objectScale, c.objectScale, 1.0f});
        camera_->setOrthographicSize(kOrthoSize * c.orthoFactor);
        drawFrame();
        EXPECT_NEAR(label->rasterSize(), c.expectedRaster, 1.0f);
        // The block keeps its world size: the texture is drawn one texel per pixel.
        const float drawnPx = label->worldBounds().height * camera_->pixelsPerUnit();
        // Leaves out the cases of 6 pixels and 1 pixel, where rounding to a whole pixel is a
        // larger share of the height than the 2 percent allowed.
        if (c.expectedRaster > 8.0f) {
            EXPECT_NEAR(static_cast<float>(label->rasterHeight()) / drawnPx, 1.0f, 0.02f);
            EXPECT_NEAR(label->worldSize().y, label->worldBounds().height, 1e-4f);
        }
    }

    // Small changes of drawn size keep the texture, so an animated scale does not draw the text
    // again every frame; a large one draws it anew.
    camera_->setOrthographicSize(kOrthoSize);
    label->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    drawFrame();
    const std::uint64_t drawn = cache.renderCount();
    const int raster = label->rasterSize();
    // Each of these is within 8 percent of the size the texture was made at and is drawn by
    // stretching it. The comparison has to be with the size of the existing texture, so going up
    // and down around it never adds a redraw.
    for (float s : {1.05f, 0.95f, 1.0f, 1.08f}) {
        label->transform().setLocalScale({s, s, 1.0f});
        drawFrame();
    }
    EXPECT_EQ(cache.renderCount(), drawn);
    EXPECT_EQ(label->rasterSize(), raster);
    label->transform().setLocalScale({1.5f, 1.5f, 1.0f});
    drawFrame();
    // One and a half times the size is past that allowance, so the text is drawn again once, at
    // 0.9 * 40 = 36 pixels.
    EXPECT_EQ(cache.renderCount(), drawn + 1);
    EXPECT_NEAR(label->rasterSize(), 0.9f * pixelsPerUnit, 1.0f);
}

TEST_F(RenderTest, TextCacheIsBoundedAndDropsTheLeastRecentlyUsed) {
    auto font = Font::fromFile(kFontFile, "Fonts/WenQuanYiMicroHei");
    ASSERT_NE(font, nullptr);
    // A cache of its own with room for two entries, so that a few texts are enough to fill it and
    // the device's cache doesn't disturb the counts.
    TextCache cache(2);
    cache.setRenderer(display_->renderer());
    TextCache::Handle first;
    ASSERT_NE(cache.get(*font, 20, TextAlignment::Left, "one", &first), nullptr);
    ASSERT_NE(cache.get(*font, 20, TextAlignment::Left, "two"), nullptr);
    // Looking an entry up by its handle counts as using it. Without that, "one" would be the
    // oldest and would be dropped for "three" instead of "two".
    EXPECT_NE(cache.find(first), nullptr);  // "one" is now the more recent
    ASSERT_NE(cache.get(*font, 20, TextAlignment::Left, "three"), nullptr);  // drops "two"
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.renderCount(), 3u);
    EXPECT_NE(cache.find(first), nullptr);
    cache.get(*font, 20, TextAlignment::Left, "one");
    EXPECT_EQ(cache.renderCount(), 3u);
    // "two" was dropped, so it is drawn again as the fourth render. It takes the place of "three",
    // because "one" was used more recently by the call above.
    cache.get(*font, 20, TextAlignment::Left, "two");
    EXPECT_EQ(cache.renderCount(), 4u);
    // A handle to an entry that was replaced finds nothing.
    cache.get(*font, 20, TextAlignment::Left, "four");
    // "four" has pushed out "one" and this pushes out "two". The handle to "one" must then find
    // nothing, even though its place in the cache now holds another text.
    cache.get(*font, 20, TextAlignment::Left, "five");
    EXPECT_EQ(cache.find(first), nullptr);
    // Different sizes and alignments are different textures.
    const TextTexture* small = cache.get(*font, 12, TextAlignment::Left, "five");
    ASSERT_NE(small, nullptr);
    // The height is copied out before the next get, because the cache owns the texture and a
    // further entry may cause this one to be dropped, leaving the pointer stale.
    int smallHeight = small->height;
    const TextTexture* big = cache.get(*font, 30, TextAlignment::Left, "five");
    ASSERT_NE(big, nullptr);
    EXPECT_GT(big->height, smallHeight);
    // Empty text has nothing to draw and gives null, so callers have to check the result.
    EXPECT_EQ(cache.get(*font, 20, TextAlignment::Left, ""), nullptr);
}

TEST_F(RenderTest, TextAnchorPlacesTheBlockAroundThePosition) {
    auto font = Font::fromFile(kFontFile, "Fonts/WenQuanYiMicroHei");
    ASSERT_NE(font, nullptr);
    auto label = scene_.createObject("Label")->addComponent<TextMesh>();
    label->transform().setPosition({1.0f, 1.0f, 0.0f});
    label->setFont(font);
    label->setText("Par 3\n可选择");
    label->setAlignment(TextAlignment::Center);
    // The size is known without a frame having been drawn. It is measured once because the anchor
    // moves the block but must not change its size, which the loop checks again for each anchor.
    Vec2 size = label->worldSize();
    ASSERT_GT(size.x, 0.0f);
    struct Case {
        TextAnchor anchor;
        Vec2 lowerLeft;
    };
    // The anchor names the point of the block that lies on the position. For UpperLeft the block
    // hangs below and to the right, so its lower left corner is one full height down; for
    // LowerRight it is one full width to the left.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {1.0f, 1.0f - size.y}},
        {TextAnchor::MiddleCenter, {1.0f - size.x / 2, 1.0f - size.y / 2}},
        {TextAnchor::LowerRight, {1.0f - size.x, 1.0f}},
        {TextAnchor::UpperCenter, {1.0f - size.x / 2, 1.0f - size.y}},
    };
    for (const Case& c : cases) {
        label->setAnchor(c.anchor);
        Rect bounds = label->worldBounds();
        EXPECT_TRUE(Vec2::approximately(bounds.min(), c.lowerLeft, 1e-4f))
            << static_cast<int>(c.anchor);
        EXPECT_TRUE(Vec2::approximately(bounds.size(), size, 1e-4f));
    }
    // Two lines are taller than one.
    label->setText("Par 3");
    EXPECT_LT(label->worldSize().y, size.y * 0.75f);
}

// --- The frame ----------------------------------------------------------------------------

TEST_F(RenderTest, ASteadyFrameAllocatesNothing) {
    auto font = Font::fromFile(kFontFile, "Fonts/WenQuanYiMicroHei");
    ASSERT_NE(font, nullptr);
    auto red = solidTexture(kRed);
    for (int i = 0; i < 40; ++i)
        addSprite("S", {-3.5f + 0.2f * static_cast<float>(i), 0.0f, 0.1f * (i % 3)}, red);
    auto mesh = std::make_shared<Mesh>();
    mesh->markDynamic();
    scene_.createObject("Mesh")->addComponent<MeshRenderer>()->setMesh(mesh);
    auto line = scene_.createObject("Line")->addComponent<LineRenderer>();
    auto lineMaterial = std::make_shared<Material>();
    lineMaterial->setMainTexture(red);
    line->setMaterial(lineMaterial);
    line->setTileLength(0.3f);
    const Vec3 points[] = {{-3, -2, 0}, {0, -1, 0}, {3, -2, 0}};
    line->setPositions(points);
    auto ball = scene_.createObject("Ball");
    auto trail = ball->addComponent<TrailRenderer>();
    auto label = scene_.createObject("Label")->addComponent<TextMesh>();
    label->setFont(font);
    label->setText("-3 米/秒");
    int overlayCalls = 0;
    // The overlay is drawn once per frame in screen pixels. It sets a clip of half its quad's size
    // and takes it off again, so that nothing added to the batch afterwards is cut by it.
    system_.setOverlay([&](DrawBatch& batch) {
        ++overlayCalls;
        const Vec2 corners[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
        const Vec2 uvs[4] = {};
        const SDL_Rect clip{0, 0, 10, 10};
        batch.setClip(&clip);
        batch.addQuad(nullptr, corners, uvs, SDL_Color{255, 255, 255, 255});
        batch.setClip(nullptr);
    });

    // Does what a moving game does in a frame: rebuilds the dynamic mesh, moves the trail's
    // object, scrolls the line's texture, updates and draws. The number of triangles stays at 20,
    // so the mesh needs no more room than in the first frame.
    auto frame = [&](int i) {
        float t = static_cast<float>(i) * 0.05f;
        mesh->clear();
        for (int q = 0; q < 20; ++q) {
            float x = -3.0f + 0.3f * static_cast<float>(q);
            int a = mesh->addVertex({x, 1.0f + 0.2f * std::sin(t + q), 0}, {}, Color(0, 1, 0));
            mesh->addVertex({x + 0.25f, 1.0f, 0}, {}, Color(0, 1, 0));
            mesh->addVertex({x + 0.25f, 1.5f, 0}, {}, Color(0, 1, 0));
            mesh->addTriangle(a, a + 1, a + 2);
        }
        ball->transform().setPosition({std::cos(t) * 2.0f, std::sin(t) * 2.0f, 0.0f});
        lineMaterial->setFloat(LineRenderer::kOffsetProperty, t);
        step(1.0f / 60.0f);
        drawFrame();
    };
    // Ninety frames are 1.5 seconds, in which the buffers reach their full size and the text is
    // drawn into its cache. Counting earlier would count this settling in.
    for (int i = 0; i < 90; ++i)
        frame(i);  // the trail's ring fills and turns over
    std::uint64_t before = allocationCount();
    for (int i = 90; i < 150; ++i)
        frame(i);
    EXPECT_EQ(allocationCount() - before, 0u);
    // The 90 frames of settling in and the 60 counted ones, one call each.
    EXPECT_EQ(overlayCalls, 150);
    EXPECT_GT(trail->pointCount(), 10u);
    EXPECT_TRUE(near(pixel(5, 5), Color32(255, 255, 255)));  // overlay, inside its clip
    EXPECT_TRUE(near(pixel(15, 15), background()));          // clipped away
}

TEST_F(RenderTest, TexturesFollowTheDeviceToANewRenderer) {
    auto red = solidTexture(kRed);
    addSprite("Red", {0.0f, 0.0f, 0.0f}, red);
    drawFrame();
    EXPECT_TRUE(near(pixelAt({0.0f, 0.0f}), kRed));

    // Another display: the old renderer and its textures go, the texture is made again.
    device_.reset();
    display_ = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display_, nullptr);
    device_ = std::make_unique<RenderDevice>(display_->renderer(), kWidth, kHeight);
    // Nothing is told to reload: drawing alone has to notice that the texture belongs to a
    // renderer that is gone and make it again from the picture it keeps.
    drawFrame();
    EXPECT_TRUE(near(pixelAt({0.0f, 0.0f}), kRed));
    EXPECT_NE(detail::sdlTexture(*red), nullptr);
}

TEST(RenderScreenshot, DelegatesToTheInstalledHandler) {
    Log::setEcho(false);
    Log::clear();
    // Starts with no handler, whatever an earlier test may have installed. Saving then returns
    // false and logs a line naming the file, instead of failing silently.
    setScreenshotHandler(nullptr);
    EXPECT_FALSE(saveScreenshot("screenshot2.png"));
    EXPECT_TRUE(Log::contains("Cannot save screenshot screenshot2.png"));
    std::string asked;
    setScreenshotHandler([&](const std::string& path) {
        asked = path;
        return true;
    });
    EXPECT_TRUE(saveScreenshot("data/screenshot2.png"));
    EXPECT_EQ(asked, "data/screenshot2.png");
    // The handler refers to the local `asked`, so it must be taken out before the test returns; a
    // later screenshot would otherwise write to a variable that is gone.
    setScreenshotHandler(nullptr);
    Log::clear();
    Log::setEcho(true);
}

TEST(RenderUtf8, DecodesCodePointsAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // The good cases take one to four bytes per character: C3 A9 gives the bits 00011 and 101001,
    // which is E9. In the malformed ones each byte that can't be used gives one replacement
    // character, so a sequence cut short after two bytes gives two, and decoding goes on with the
    // next byte.
    const Case cases[] = {
        {"Par 3", U"Par 3"},
        {"关卡 7", U"关卡 7"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xF0\x9F\x8F\x8C", U"\U0001F3CC"},
        {"a\xFFz", U"a\uFFFDz"},
        {"\xE5\x85", U"\uFFFD\uFFFD"},            // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Case& c : cases) {
        std::u32string decoded;
        forEachCodePoint(c.text, [&](char32_t cp) { decoded.push_back(cp); });
        EXPECT_EQ(decoded, c.expected) << c.text;
    }
}

}  // namespace
