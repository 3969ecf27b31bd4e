// The screen-space interface: canvas scaling, rectangle layout, fills, text wrapping, pointer
// routing to buttons and scroll strips, prefab fields, and drawing to an offscreen display.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/font.h"
#include "engine/render/render_loaders.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/detail/json_reader.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image_fill.h"
#include "engine/ui/scroll_strip.h"
#include "engine/ui/text_wrap.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_text.h"

namespace {

using engine::Canvas;
using engine::Color;
using engine::FillMethod;
using engine::FillOrigin;
using engine::FillSettings;
using engine::Input;
using engine::Log;
using engine::Rect;
using engine::SceneObject;
using engine::ScrollStrip;
using engine::UiButton;
using engine::UiEvents;
using engine::UiImage;
using engine::UiMesh;
using engine::UiRect;
using engine::UiText;
using engine::Vec2;
using engine::Vec3;

// The frame step handed to both the pointer router and the scene. It ties pointer distance to
// speed: 15 pixels per frame is 15 * 60 = 900 units per second at scale 1, which the glide test
// counts on.
constexpr float kDt = 1.0f / 60.0f;
const char* const kFontFile =
    VANTRY_SOURCE_DIR "/Assets/Vantry/Resources/Fonts/WenQuanYiMicroHei.ttf";

// Compares the four fields one by one so that a failure shows which edge moved, with the label
// telling which table row it came from. It uses EXPECT, so the remaining rows of a table still run
// after a mismatch.
void expectRect(const Rect& got, const Rect& want, const char* what, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.width, want.width, tolerance) << what;
    EXPECT_NEAR(got.height, want.height, tolerance) << what;
}

// A scene with one or more canvases on a 960 x 640 screen (scale 1 unless a test says
// otherwise), and the router fed through the input state like the frame loop would.
class UiSceneTest : public ::testing::Test {
  protected:
    // Log, Input and the canvas screen size are static and outlive a test, so each test puts them
    // in a known state before it builds anything. Tests that change the screen size rely on this
    // reset for their neighbours.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Input::reset();
        Canvas::setScreenSize({960.0f, 640.0f});
    }
    // The scene goes first, so messages logged while its objects are torn down are wiped by the
    // Log::clear() that follows and do not reach the next test.
    void TearDown() override {
        scene_.clear();
        Input::reset();
        Canvas::setScreenSize({960.0f, 640.0f});
        Log::clear();
        Log::setEcho(true);
    }

    // The root gets a Canvas but no UiRect, so its children lay out directly in the canvas area.
    // The order of these calls matters too: with equal sort orders the canvas created later is on
    // top.
    std::shared_ptr<SceneObject> canvas(const char* name = "Canvas", int sortOrder = 0) {
        auto root = scene_.createObject(name);
        root->addComponent<Canvas>()->setSortOrder(sortOrder);
        return root;
    }
    // A box with its lower-left corner at (x, y) of the parent's rectangle, in reference units.
    std::shared_ptr<SceneObject> box(SceneObject& parent, const char* name, Rect r) {
        auto o = scene_.createObject(name, &parent);
        auto rect = o->addComponent<UiRect>();
        // With both anchors on the parent's lower-left corner the anchor span is zero, so
        // sizeDelta is the full size and anchoredPosition is the offset of the corner pivot. {100,
        // 100, 200, 100} therefore covers x 100..300 and, with y up, 100..200, which is pixel rows
        // 440..540 on the 640-high screen.
        rect->setAnchors({0, 0}, {0, 0});
        rect->setPivot({0, 0});
        rect->setAnchoredPosition({r.x, r.y});
        rect->setSizeDelta({r.width, r.height});
        return o;
    }
    // The box alone has no graphic, so the UiImage is what the pointer can hit and what the button
    // tints by default. The click listener writes through the log pointer, so that vector must
    // outlive the clicks.
    std::shared_ptr<UiButton> button(SceneObject& parent, const char* name, Rect r,
                                     std::vector<std::string>* log) {
        auto o = box(parent, name, r);
        o->addComponent<UiImage>();
        auto b = o->addComponent<UiButton>();
        // The name is copied because the listener runs long after this call, and a caller may pass
        // a temporary buffer, as the scroll fixture does with its loop-local card names.
        std::string label = name;
        b->onClick.add(this, 0, [log, label] { log->push_back(label); });
        return b;
    }

    // Screen pixels of a point given in reference units at scale 1 (y up).
    static Vec2 px(float x, float y) { return {x, 640.0f - y}; }

    // Runs the router without updating the scene. Time-driven behaviour such as a strip's glide
    // moves on only when a test calls scene_.update() itself.
    void frame() { events_.update(kDt); }
    // Plays one complete frame: open the input frame, place the pointer, press, then route. The
    // pointer moves before the press so that the press lands at the given point instead of the
    // previous one.
    void press(Vec2 at) {
        Input::beginFrame();
        Input::movePointer(at);
        Input::pressPointer();
        frame();
    }
    void moveTo(Vec2 at) {
        Input::beginFrame();
        Input::movePointer(at);
        frame();
    }
    // The pointer may jump to a new place in the same frame as the release. The router then sees
    // the move and the release together, which the press-on-A, release-on-B case needs.
    void release(Vec2 at) {
        Input::beginFrame();
        Input::movePointer(at);
        Input::releasePointer();
        frame();
    }
    // Uses two frames, one for the press and one for the release. The case where both arrive in a
    // single frame is fed by hand in its own test.
    void tap(Vec2 at) {
        press(at);
        release(at);
    }

    engine::Scene scene_;
    // The router is not told about scene_, so it has to find the canvases by itself. It keeps the
    // press between frames, so one instance must serve a whole press and release.
    UiEvents events_;
};

// --- Canvas scale and layout ---

TEST(UiCanvas, ScaleMatchesWidthOrHeightInLogSpace) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    // The width ratio is screen.x / 960 and the height ratio screen.y / 640; match 0 takes the
    // first and 1 the second. For 1920 x 1080 they are 2 and 1.6875, and the halfway blend is
    // their geometric mean, about 1.8371. A plain average would give 1.84375, which the tolerance
    // of 1e-4 rejects.
    const Case cases[] = {
        {{960, 640}, 0.0f, 1.0f},
        {{960, 640}, 0.5f, 1.0f},
        {{960, 640}, 1.0f, 1.0f},
        {{1920, 1080}, 0.0f, 2.0f},
        {{1920, 1080}, 1.0f, 1.6875f},
        {{1920, 1080}, 0.5f, std::sqrt(2.0f * 1.6875f)},
        {{1080, 2160}, 0.0f, 1.125f},
        {{1080, 2160}, 1.0f, 3.375f},
        {{1080, 2160}, 0.5f, std::sqrt(1.125f * 3.375f)},
        // Twice as wide and half as tall: the blend keeps the reference scale.
        {{1920, 320}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        float s = Canvas::scaleFor(c.screen, {960, 640}, c.match);
        EXPECT_NEAR(s, c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST_F(UiSceneTest, CanvasCoversTheScreenInReferenceUnits) {
    auto root = canvas();
    auto* c = root->getComponent<Canvas>();
    // The size changes after the canvas exists, so the canvas must pick up the new static value
    // without being recreated or notified by the test.
    Canvas::setScreenSize({1920, 1080});
    c->setMatch(1.0f);
    // With match 1 the height stays at the reference 640 and the width takes what is left: 1920 /
    // 1.6875 is about 1137.78 units.
    EXPECT_NEAR(c->size().x, 1920.0f / 1.6875f, 1e-2f);
    EXPECT_NEAR(c->size().y, 640.0f, 1e-3f);
    expectRect(c->layout().screenBounds(), {0, 0, 1920, 1080}, "whole screen");
    // Values above the range are clamped to 1 and not rejected, since the old value here is also 1
    // but the setter must still leave a usable blend.
    c->setMatch(7.0f);
    EXPECT_EQ(c->match(), 1.0f);
}

TEST_F(UiSceneTest, AnchorsPivotsAndSizesPlaceRectangles) {
    auto root = canvas();
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect screen;  // pixels, origin top-left
    };
    // A rectangle's size is its anchor span times the parent's size plus sizeDelta, and its pivot
    // sits at the anchor point plus the position. For the first row the anchor is (480, 320) and
    // the pivot (490, 340), so the box spans x 440..540 and y 315..365 upwards; its top edge is
    // pixel row 640 - 365 = 275.
    const Case cases[] = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         {440, 275, 100, 50}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {10, 10, 940, 620}},
        {"lower left", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 40}, {5, 595, 100, 40}},
        {"upper right, pivot at the corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 40},
         {850, 10, 100, 40}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 0, 960, 80}},
        {"left column, offset pivot",
         {0, 0},
         {0, 1},
         {0.25f, 0.5f},
         {0, 0},
         {200, -40},
         {-50, 20, 200, 600}},
    };
    for (const Case& c : cases) {
        // The boxes pile up under one root as the loop runs. That is harmless because a rectangle
        // is placed from its parent and not from its siblings.
        auto o = scene_.createObject(c.what, root.get());
        auto* r = o->addComponent<UiRect>().get();
        r->setAnchors(c.anchorMin, c.anchorMax);
        r->setPivot(c.pivot);
        r->setAnchoredPosition(c.position);
        r->setSizeDelta(c.sizeDelta);
        expectRect(r->screenRect(), c.screen, c.what);
    }
}

TEST_F(UiSceneTest, NestedRectanglesLayOutInTheirParent) {
    auto root = canvas();
    auto panel = scene_.createObject("Panel", root.get());
    auto* p = panel->addComponent<UiRect>().get();
    // Only the size is set, so this also pins the defaults of a new UiRect: anchors and pivot in
    // the middle and no offset.
    p->setSizeDelta({400, 300});  // centred: pixels 280..680 x 170..470
    auto inner = scene_.createObject("Inner", panel.get());
    auto* i = inner->addComponent<UiRect>().get();
    i->stretchToParent();
    // The margin is set after stretchToParent(), which by itself fills the parent exactly. A
    // sizeDelta of -40 about a centred pivot leaves 20 on each side, so the panel's left edge 280
    // becomes 300 and its top 170 becomes 190.
    i->setSizeDelta({-40, -40});
    auto corner = scene_.createObject("Corner", inner.get());
    auto* k = corner->addComponent<UiRect>().get();
    k->setAnchors({1, 0}, {1, 0});
    k->setPivot({1, 0});
    k->setSizeDelta({50, 30});

    expectRect(p->screenRect(), {280, 170, 400, 300}, "panel");
    expectRect(i->screenRect(), {300, 190, 360, 260}, "inner");
    // The inner rectangle ends at pixel x 660 and y 450, and the corner box hangs from that point
    // by its own lower-right pivot: 660 - 50 = 610 and 450 - 30 = 420.
    expectRect(k->screenRect(), {610, 420, 50, 30}, "corner at the inner's lower right");

    // An object without a UiRect passes its parent's rectangle through.
    auto plain = scene_.createObject("Plain", inner.get());
    auto below = scene_.createObject("Below", plain.get());
    auto* b = below->addComponent<UiRect>().get();
    b->stretchToParent();
    expectRect(b->screenRect(), {300, 190, 360, 260}, "through a plain object");

    // The parent resizing moves the children with it.
    p->setSizeDelta({600, 300});
    // The panel grows about its centre, so its right edge moves by half the added width, from 680
    // to 780, and the corner follows from 610 to 710. No update runs in between: the rectangle
    // must be current as soon as it is read.
    expectRect(k->screenRect(), {710, 420, 50, 30}, "corner after the panel grew");
}

TEST_F(UiSceneTest, CanvasScaleAppliesToEveryElement) {
    auto root = canvas();
    auto* c = root->getComponent<Canvas>();
    auto o = scene_.createObject("BottomRight", root.get());
    auto* r = o->addComponent<UiRect>().get();
    r->setAnchors({1, 0}, {1, 0});
    r->setPivot({1, 0});
    r->setSizeDelta({100, 50});

    struct Case {
        Vec2 screen;
        float match;
        Rect want;
    };
    // A bottom-right box makes scale errors visible in both its size and its position. At 1920 x
    // 1080 with match 1 the scale is 1.6875, so 100 x 50 units become 168.75 x 84.375 pixels
    // measured back from the corner.
    const Case cases[] = {
        {{960, 640}, 0.0f, {860, 590, 100, 50}},
        {{1920, 1080}, 0.0f, {1720, 980, 200, 100}},
        {{1920, 1080}, 1.0f, {1920 - 168.75f, 1080 - 84.375f, 168.75f, 84.375f}},
        {{1080, 2160}, 0.0f, {1080 - 112.5f, 2160 - 56.25f, 112.5f, 56.25f}},
        {{1080, 2160}, 1.0f, {1080 - 337.5f, 2160 - 168.75f, 337.5f, 168.75f}},
    };
    for (const Case& k : cases) {
        Canvas::setScreenSize(k.screen);
        c->setMatch(k.match);
        // The tolerance is wider here because the edges are differences of pixel values in the
        // thousands, where float rounding is coarser.
        expectRect(r->screenRect(), k.want, "bottom-right box", 1e-2f);
    }
}

TEST_F(UiSceneTest, TransformOffsetsScalesAndTurnsAboutThePivot) {
    auto root = canvas();
    auto o = box(*root, "Box", {100, 100, 100, 50});  // pivot at its lower-left (100, 100)
    auto* r = o->getComponent<UiRect>();
    auto child = box(*o, "Child", {0, 0, 10, 10});
    auto* k = child->getComponent<UiRect>();

    // Local y points up while pixel y points down, so -5 lowers the box and its top edge goes from
    // row 490 to 495.
    o->transform().setLocalPosition({5, -5, 0});
    expectRect(r->screenRect(), {105, 495, 100, 50}, "offset");
    // The transform is put back before the next step so that offset, scale and turn are each
    // checked alone.
    o->transform().setLocalPosition({});

    o->transform().setLocalScale({2, 2, 1});
    // The pivot at (100, 100) stays put while the box grows to x 100..300 and y 100..200 upwards,
    // which makes the top pixel row 640 - 200 = 440.
    expectRect(r->screenRect(), {100, 440, 200, 100}, "scaled about the lower-left pivot");
    expectRect(k->screenRect(), {100, 520, 20, 20}, "the child scales with it");
    // The unscaled box ends at x 200, so this point is hit only if the hit test uses the transform
    // as the drawing does. The next point lies just past the scaled edge at 300.
    EXPECT_TRUE(r->containsScreenPoint({290, 450}));
    EXPECT_FALSE(r->containsScreenPoint({310, 450}));
    o->transform().setLocalScale({1, 1, 1});

    o->transform().setLocalAngleZ(90.0f);  // counter-clockwise about (100, 100)
    // After a quarter turn the 100-long side points up and the 50-long side points left, giving x
    // 50..100. screenRect() reports the upright bounds of the turned box.
    expectRect(r->screenRect(), {50, 440, 50, 100}, "turned");
    EXPECT_TRUE(r->containsScreenPoint({75, 500}));
    // This point is inside the box as it was before turning, so a hit test that ignored the angle
    // would wrongly accept it.
    EXPECT_FALSE(r->containsScreenPoint({150, 520}));
}

// --- Fill geometry ---

bool meshCovers(const UiMesh& mesh, Vec2 p) {
    // Walks the index list three at a time; the t + 2 bound keeps a leftover index or two at the
    // end from being read as a triangle.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vec2 a = mesh.positions[static_cast<std::size_t>(mesh.indices[t])];
        Vec2 b = mesh.positions[static_cast<std::size_t>(mesh.indices[t + 1])];
        Vec2 c = mesh.positions[static_cast<std::size_t>(mesh.indices[t + 2])];
        // Twice the signed area of the triangle u, v, w: positive when w is to the left of the
        // line from u to v, negative to the right, zero on it.
        auto side = [](Vec2 u, Vec2 v, Vec2 w) {
            return (v.x - u.x) * (w.y - u.y) - (w.x - u.x) * (v.y - u.y);
        };
        float d1 = side(a, b, p);
        float d2 = side(b, c, p);
        float d3 = side(c, a, p);
        // The point is outside only when the signs disagree. This accepts triangles wound either
        // way, and a point on an edge counts as covered.
        bool neg = d1 < 0 || d2 < 0 || d3 < 0;
        bool pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos))
            return true;
    }
    return false;
}

TEST(UiFill, StraightFillsCoverTheirShare) {
    const Rect rect{0, 0, 200, 100};
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        Rect bounds;
    };
    // Amounts are shares of the side being filled, with y up: Vertical from Bottom at 0.3 keeps
    // the lowest 30 of 100, and Horizontal from Right at 0.25 keeps x 150..200. With None the
    // amount is ignored, so 0.1 still gives the full rectangle.
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, 0.5f, {0, 0, 100, 100}},
        {FillMethod::Horizontal, FillOrigin::Right, 0.5f, {100, 0, 100, 100}},
        {FillMethod::Horizontal, FillOrigin::Right, 0.25f, {150, 0, 50, 100}},
        {FillMethod::Vertical, FillOrigin::Bottom, 0.3f, {0, 0, 200, 30}},
        {FillMethod::Vertical, FillOrigin::Top, 0.25f, {0, 75, 200, 25}},
        {FillMethod::None, FillOrigin::Left, 0.1f, {0, 0, 200, 100}},
        {FillMethod::Horizontal, FillOrigin::Left, 1.0f, {0, 0, 200, 100}},
    };
    for (const Case& c : cases) {
        UiMesh mesh;
        engine::appendFilledQuad(rect, {0, 1}, {1, 0}, {c.method, c.origin, c.amount, true}, mesh);
        expectRect(mesh.bounds(), c.bounds, "fill bounds");
        // The area is checked next to the bounds because a mesh with a hole or with overlapping
        // triangles could still have the right outline.
        EXPECT_NEAR(mesh.area(), c.bounds.width * c.bounds.height, 1e-2f);
    }
    UiMesh empty;
    engine::appendFilledQuad(rect, {0, 1}, {1, 0},
                             {FillMethod::Horizontal, FillOrigin::Left, 0.0f, true}, empty);
    // A fill of zero must add no triangles at all, not a sliver with zero width.
    EXPECT_EQ(empty.triangleCount(), 0);
}

TEST(UiFill, StraightFillCutsTextureCoordinatesToo) {
    UiMesh mesh;
    // The sprite's u range is 0.2 to 0.6. Keeping the right half must start it at 0.2 + 0.5 * 0.4
    // = 0.4; leaving it at 0.2 would squeeze the whole picture into half the space.
    engine::appendFilledQuad({0, 0, 200, 100}, {0.2f, 1.0f}, {0.6f, 0.0f},
                             {FillMethod::Horizontal, FillOrigin::Right, 0.5f, true}, mesh);
    // Starts above the sprite's largest u, so a mesh without texture coordinates fails the check
    // instead of passing by accident.
    float minU = 1.0f;
    for (Vec2 uv : mesh.uvs)
        minU = std::min(minU, uv.x);
    EXPECT_NEAR(minU, 0.4f, 1e-5f);  // half-way through the sprite's u range
}

TEST(UiFill, RadialFillSweepsFromTheOrigin) {
    const Rect rect{0, 0, 200, 100};  // centre (100, 50)
    struct Case {
        const char* what;
        FillOrigin origin;
        bool clockwise;
        float amount;
        std::vector<Vec2> inside;
        std::vector<Vec2> outside;
        float area;
    };
    // The sweep is measured as if the rectangle were a square, so an eighth from the top ends at
    // the corner (200, 100) and not at a true 45 degrees. Its triangle has area 100 * 50 / 2 =
    // 2500, where a true angle would give 1250. The point (150, 95) tells the two apart: it lies
    // about 48 degrees from the vertical, yet it must be covered.
    const Case cases[] = {
        {"quarter from top, clockwise: the top-right quadrant",
         FillOrigin::Top,
         true,
         0.25f,
         {{150, 75}, {195, 95}, {105, 55}},
         {{50, 75}, {150, 25}, {50, 25}},
         5000.0f},
        {"quarter from top, counter-clockwise: the top-left quadrant",
         FillOrigin::Top,
         false,
         0.25f,
         {{50, 75}, {5, 95}},
         {{150, 75}, {50, 25}},
         5000.0f},
        {"eighth from top, clockwise",
         FillOrigin::Top,
         true,
         0.125f,
         {{150, 95}, {110, 90}},
         {{190, 60}, {90, 90}},
         2500.0f},
        {"half from the left, clockwise: the top half",
         FillOrigin::Left,
         true,
         0.5f,
         {{20, 80}, {180, 80}},
         {{20, 20}, {180, 20}},
         10000.0f},
        {"three quarters from the bottom, clockwise",
         FillOrigin::Bottom,
         true,
         0.75f,
         {{20, 20}, {20, 80}, {180, 80}},
         {{180, 20}},
         15000.0f},
        {"0.6 from top, clockwise",
         FillOrigin::Top,
         true,
         0.6f,
         {{150, 75}, {150, 25}, {90, 10}},
         {{50, 75}, {20, 40}},
         0.0f},
    };
    for (const Case& c : cases) {
        UiMesh mesh;
        engine::appendFilledQuad(rect, {0, 1}, {1, 0},
                                 {FillMethod::Radial360, c.origin, c.amount, c.clockwise}, mesh);
        for (Vec2 p : c.inside)
            EXPECT_TRUE(meshCovers(mesh, p)) << c.what << " at " << p.x << "," << p.y;
        for (Vec2 p : c.outside)
            EXPECT_FALSE(meshCovers(mesh, p)) << c.what << " at " << p.x << "," << p.y;
        // An area of 0 in the table means it is not checked. The 0.6 row relies on its points: the
        // sweep is 216 degrees, 36 past straight down, which takes in (90, 10) but stops before
        // (20, 40).
        if (c.area > 0.0f) {
            EXPECT_NEAR(mesh.area(), c.area, 1e-1f) << c.what;
        }
    }
    UiMesh quarter;
    engine::appendFilledQuad(rect, {0, 1}, {1, 0},
                             {FillMethod::Radial360, FillOrigin::Top, 0.25f, true}, quarter);
    expectRect(quarter.bounds(), {100, 50, 100, 50}, "quarter bounds");
}

TEST(UiFill, ImageClampsItsFillAndKeepsAspect) {
    UiImage image;
    image.setFillAmount(1.5f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    // NaN compares false with everything, so a clamp made only of comparisons can let it through.
    // The setter has to turn it into an empty fill, since a NaN amount would spoil the mesh
    // positions.
    image.setFillAmount(std::nanf(""));
    EXPECT_EQ(image.fillAmount(), 0.0f);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    image.setTexture(engine::detail::textureFromSurface("Wide", surface));
    image.setFillAmount(1.0f);
    image.setPreserveAspect(true);
    UiMesh mesh;
    image.buildMesh({0, 0, 100, 100}, mesh);
    // A 200 x 100 picture in a 100 x 100 rectangle is limited by the width: it becomes 100 x 50,
    // and the remaining 50 of height is split into 25 above and below.
    expectRect(mesh.bounds(), {0, 25, 100, 50}, "kept 2:1, centred");
    image.setPreserveAspect(false);
    // Emptied so that the bounds below describe the second build alone and cannot take in vertices
    // of the first one.
    mesh.clear();
    image.buildMesh({0, 0, 100, 100}, mesh);
    expectRect(mesh.bounds(), {0, 0, 100, 100}, "stretched");
}

// --- Text wrapping ---

// ASCII is 10 wide, anything else 20.
float fakeWidth(std::string_view s) {
    float w = 0.0f;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // Reads the length of a UTF-8 character from its first byte: 110xxxxx starts two bytes,
        // 1110xxxx three, and other bytes from 0x80 up are taken as four. This needs text that
        // begins on a character boundary, so the wrapper must not hand over a string cut inside a
        // character. "Go 出" measures 10 + 10 + 10 + 20 = 50.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        w += len == 1 ? 10.0f : 20.0f;
        i += len;
    }
    return w;
}

TEST(UiTextWrap, BreaksAtSpacesAndBetweenChineseCharacters) {
    struct Case {
        const char* text;
        float width;
        const char* want;
    };
    // A line may be exactly as wide as the limit: "hello world" is 110 and stays whole at 110.
    // Spaces at a break are dropped, however many there are. A comma may not start a line, so at
    // 40 the 好 moves down with it although 你好 would fit. A word too long for the line is cut by
    // character, and a width of 0 turns wrapping off.
    const Case cases[] = {
        {"hello world foo", 60, "hello\nworld\nfoo"},
        {"hello world foo", 110, "hello world\nfoo"},
        {"hello   world", 60, "hello\nworld"},
        {"你好世界", 45, "你好\n世界"},
        {"你好，世界", 40, "你\n好，\n世界"},
        {"Go 出发吧", 60, "Go 出\n发吧"},
        {"abcdefghij", 35, "abc\ndef\nghi\nj"},
        {"one\ntwo three", 60, "one\ntwo\nthree"},
        {"short", 0, "short"},
        {"", 50, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        engine::wrapText(c.text, c.width, fakeWidth, out);
        EXPECT_EQ(out, c.want) << c.text << " in " << c.width;
    }
}

// --- Buttons and pointer routing ---

TEST_F(UiSceneTest, TheTopMostButtonGetsTheClick) {
    auto root = canvas();
    std::vector<std::string> clicks;
    // A covers x 100..300 and B x 200..400, so 250 is in both, 150 in A alone and 350 in B alone.
    // The taps below use these three places.
    auto a = button(*root, "A", {100, 100, 200, 100}, &clicks);
    auto b = button(*root, "B", {200, 100, 200, 100}, &clicks);  // later: drawn over A

    tap(px(250, 150));  // where they overlap
    tap(px(150, 150));  // A alone
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));

    clicks.clear();
    b->object()->setActive(false);
    tap(px(250, 150));
    EXPECT_EQ(clicks, std::vector<std::string>{"A"}) << "a hidden button takes nothing";

    clicks.clear();
    b->object()->setActive(true);
    // Being interactable governs only the click. B's image is still a raycast target, so it takes
    // the pointer and A underneath gets nothing.
    b->setInteractable(false);
    tap(px(250, 150));
    tap(px(350, 150));
    EXPECT_TRUE(clicks.empty()) << "a disabled button does not click, and still covers A";

    clicks.clear();
    b->setInteractable(true);
    // Here the button component is off while the image on the same object stays on. The image
    // still stops the pointer, so the tap neither clicks B nor falls through to A.
    b->setEnabled(false);
    tap(px(250, 150));
    EXPECT_TRUE(clicks.empty()) << "a switched-off button component is not clicked";
}

TEST_F(UiSceneTest, OnlyRaycastTargetsBlockThePointer) {
    auto root = canvas();
    std::vector<std::string> clicks;
    button(*root, "A", {100, 100, 200, 100}, &clicks);
    // Created after A and as large as the screen, so it is above the button wherever the test
    // taps.
    auto cover = box(*root, "Cover", {0, 0, 960, 640});
    auto* image = cover->addComponent<UiImage>().get();
    image->setRaycastTarget(false);
    auto label = box(*root, "Label", {100, 100, 200, 100});
    label->addComponent<UiText>()->setText("Play");  // text lets the pointer through

    tap(px(150, 150));
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
    // Neither the cover nor the label counts as being hit, but A's own image does, so the pointer
    // is still reported as over the interface.
    EXPECT_TRUE(events_.pointerOverUi());

    clicks.clear();
    image->setRaycastTarget(true);
    tap(px(150, 150));
    EXPECT_TRUE(clicks.empty());
    // The cover has no button, yet a press on it counts as starting over the interface. Game code
    // can use this to ignore presses that land on plain panels.
    EXPECT_TRUE(events_.pressStartedOverUi());

    image->setEnabled(false);  // a hidden graphic neither draws nor blocks
    tap(px(150, 150));
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

TEST_F(UiSceneTest, LaterCanvasOrderWinsOverHierarchy) {
    // Made first on purpose: by creation order alone the low canvas would be on top, so the
    // expected click can come only from the sort order.
    auto high = canvas("High", 5);
    auto low = canvas("Low", 0);  // later in the scene, but drawn first
    std::vector<std::string> clicks;
    button(*low, "OnLow", {0, 0, 300, 300}, &clicks);
    button(*high, "OnHigh", {0, 0, 300, 300}, &clicks);
    tap(px(50, 50));
    EXPECT_EQ(clicks, std::vector<std::string>{"OnHigh"});

    clicks.clear();
    low->getComponent<Canvas>()->setSortOrder(5);  // equal orders: later in the scene on top
    tap(px(50, 50));
    EXPECT_EQ(clicks, std::vector<std::string>{"OnLow"});
}

TEST_F(UiSceneTest, PressAndReleaseMustStayOnTheSameButton) {
    auto root = canvas();
    std::vector<std::string> clicks;
    auto a = button(*root, "A", {0, 0, 100, 100}, &clicks);
    auto b = button(*root, "B", {200, 0, 100, 100}, &clicks);

    press(px(50, 50));
    EXPECT_TRUE(a->pressed());
    // The pointer jumps from A to B in the release frame itself, with no move in between. Both the
    // release target and the pressed state of A must come out right from that single update.
    release(px(250, 50));
    EXPECT_TRUE(clicks.empty()) << "press on A, release on B";
    EXPECT_FALSE(a->pressed());

    press(px(50, 50));
    // x 150 lies in the gap between A (0..100) and B (200..300). Leaving drops the press for good,
    // so coming back does not arm the button again.
    moveTo(px(150, 50));  // off A
    EXPECT_FALSE(a->pressed());
    moveTo(px(60, 50));  // back on A
    release(px(60, 50));
    EXPECT_TRUE(clicks.empty()) << "leaving A before the release cancels its click";

    press(px(50, 50));
    moveTo(px(55, 55));
    release(px(58, 52));
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});

    // Press and release fed within one frame still click.
    clicks.clear();
    // A quick tap on a slow frame delivers both edges at once. The router must handle the press
    // before the release within one update, or the click is lost.
    Input::beginFrame();
    Input::movePointer(px(250, 50));
    Input::pressPointer();
    Input::releasePointer();
    frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

TEST_F(UiSceneTest, InputIsNotConsumedAndOverUiIsReported) {
    auto root = canvas();
    std::vector<std::string> clicks;
    button(*root, "A", {0, 0, 100, 100}, &clicks);
    press(px(50, 50));
    // The router only reads the input. Code that runs after it still sees the press and must ask
    // pointerOverUi() to decide whether the press is its own.
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(events_.pointerOverUi());
    release(px(50, 50));
    EXPECT_TRUE(Input::pointerUp());

    // This point is on the canvas but on no graphic, so it does not count as the interface: an
    // empty canvas does not swallow presses meant for the world.
    press(px(500, 500));
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_FALSE(events_.pointerOverUi());
    EXPECT_FALSE(events_.pressStartedOverUi());
    release(px(500, 500));
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

TEST_F(UiSceneTest, ClickListenersRunInOrderUnderTheSnapshotRule) {
    auto root = canvas();
    auto o = box(*root, "Button", {0, 0, 100, 100});
    o->addComponent<UiImage>();
    auto b = o->addComponent<UiButton>();
    std::vector<int> calls;
    int owner = 0;
    // Listeners are keyed by owner address and number, and the int serves only as that address.
    // The button is captured by reference; holding the shared pointer by value inside its own
    // listener would keep the button alive in a cycle.
    b->onClick.add(&owner, 1, [&] {
        calls.push_back(1);
        b->onClick.remove(&owner, 2);
        b->onClick.add(&owner, 4, [&] { calls.push_back(4); });
    });
    b->onClick.add(&owner, 2, [&] { calls.push_back(2); });
    b->onClick.add(&owner, 3, [&] { calls.push_back(3); });

    tap(px(50, 50));
    // One click runs the list as it stood when the click began. Listener 2 was removed by listener
    // 1 and still runs, while 4 is in the list but waits for the next click.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}))
        << "removed during the call still runs; added waits";
    calls.clear();
    // After the first click 1, 3 and 4 are left. Taking 1 out stops it from adding another 4, so
    // the second click runs just 3 and 4. click() is called directly and needs no pointer.
    b->onClick.remove(&owner, 1);
    b->click();
    EXPECT_EQ(calls, (std::vector<int>{3, 4}));
}

TEST_F(UiSceneTest, ButtonTintsItsTargetByState) {
    auto root = canvas();
    std::vector<std::string> clicks;
    auto b = button(*root, "A", {0, 0, 100, 100}, &clicks);
    auto* image = b->object()->getComponent<UiImage>();
    image->setColor({1.0f, 0.5f, 0.0f, 1.0f});

    // No frame has run yet, so the normal tint has to be in place from the moment the button is
    // set up.
    EXPECT_EQ(image->tint(), b->normalColor());
    press(px(50, 50));
    EXPECT_EQ(image->tint(), b->pressedColor());
    // The drawn colour is the image's own colour times the tint, channel by channel: 1.0 * 0.78
    // and 0.5 * 0.78 = 0.39. The tint is kept apart from the own colour, so releasing can restore
    // the look without loss.
    EXPECT_TRUE(Color::approximately(image->drawnColor(), {0.78f, 0.39f, 0.0f, 1.0f}));
    release(px(50, 50));
    EXPECT_EQ(image->tint(), b->normalColor());
    EXPECT_EQ(image->color(), Color(1.0f, 0.5f, 0.0f, 1.0f)) << "the own colour is kept";
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
    clicks.clear();

    b->setSelected(true);
    EXPECT_EQ(image->tint(), b->selectedColor());
    // Disabled wins over selected: the button is still selected here but shows the disabled
    // colour.
    b->setInteractable(false);
    EXPECT_EQ(image->tint(), b->disabledColor());
    // click() checks the interactable flag itself, so keyboard or code submits obey it as pointer
    // clicks do.
    b->click();
    EXPECT_TRUE(clicks.empty()) << "submit on a disabled button does nothing";
    b->setInteractable(true);
    b->click();
    EXPECT_EQ(clicks, std::vector<std::string>{"A"}) << "submit on the selected button clicks";

    // Another object's graphic as the target.
    auto icon = box(*b->object(), "Icon", {10, 10, 20, 20});
    auto iconImage = icon->addComponent<UiImage>();
    b->setTargetGraphic(iconImage);
    // Changing the state after changing the target makes the button colour its new graphic; the
    // checks from here on look at the icon and not at the button's own image.
    b->setSelected(false);
    EXPECT_EQ(iconImage->tint(), b->normalColor());
    // The topmost graphic here is the icon, which has no button of its own. The router has to
    // climb the parents from the hit graphic until it finds one.
    press(px(20, 20));  // on the icon: the press reaches the button above it
    EXPECT_EQ(iconImage->tint(), b->pressedColor());
    release(px(20, 20));
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "A"}));
}

TEST_F(UiSceneTest, ButtonDestroyedDuringThePressIsForgotten) {
    auto root = canvas();
    std::vector<std::string> clicks;
    auto a = button(*root, "A", {0, 0, 100, 100}, &clicks);
    press(px(50, 50));
    // destroy() is followed by the flush and by dropping the test's own pointer, so the button is
    // really gone when the release arrives. A router that kept a plain pointer would touch freed
    // memory, and one that shared ownership would still report it as pressed.
    a->object()->destroy();
    scene_.flushDestroyed();
    a.reset();
    release(px(50, 50));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(events_.pressedButton(), nullptr);
}

// --- Scroll strip ---

class UiScrollTest : public UiSceneTest {
  protected:
    // A 400-wide viewport at x 100 holding five 200-wide cards side by side (content 1000 wide).
    void SetUp() override {
        // The base set-up comes first because it resets the shared input, log and screen size that
        // the objects below are built against.
        UiSceneTest::SetUp();
        root_ = canvas();
        viewport_ = box(*root_, "Viewport", {100, 100, 400, 200});
        // Gives the viewport a graphic of its own, so that there is something to press where no
        // card lies.
        viewport_->addComponent<UiImage>();
        // The strip is added before its content exists and is not told about it, so it has to find
        // the content object later by itself.
        strip_ = viewport_->addComponent<ScrollStrip>();
        content_ = scene_.createObject("Content", viewport_.get());
        auto* c = content_->addComponent<UiRect>().get();
        // Anchored to the viewport's left edge and stretched over its height, with the pivot on
        // the left. sizeDelta.x is then the full width, and the horizontal position is directly
        // the scroll offset, 0 at the start and negative further on.
        c->setAnchors({0, 0}, {0, 1});
        c->setPivot({0, 0.5f});
        c->setSizeDelta({1000, 0});
        for (int i = 0; i < 5; ++i) {
            std::string name = "Card" + std::to_string(i);
            cards_.push_back(button(*content_, name.c_str(), {200.0f * i, 0, 200, 200}, &clicks_));
        }
    }
    float offset() const { return strip_->offset(); }

    std::shared_ptr<SceneObject> root_;
    std::shared_ptr<SceneObject> viewport_;
    std::shared_ptr<SceneObject> content_;
    std::shared_ptr<ScrollStrip> strip_;
    std::vector<std::shared_ptr<UiButton>> cards_;
    std::vector<std::string> clicks_;
};

TEST_F(UiScrollTest, DragMovesTheContentWithinItsBounds) {
    float lo = 0;
    float hi = 0;
    strip_->offsetRange(lo, hi);
    // The lowest offset is the viewport width minus the content width, 400 - 1000 = -600, which
    // puts the content's right end on the viewport's right edge.
    EXPECT_FLOAT_EQ(lo, -600.0f);
    EXPECT_FLOAT_EQ(hi, 0.0f);

    press(px(300, 200));
    moveTo(px(250, 200));
    moveTo(px(150, 200));
    EXPECT_TRUE(strip_->dragging());
    // The offset follows the full distance from the press, 150 - 300 = -150. The part spent on
    // crossing the drag threshold is not lost, so the content stays under the finger.
    EXPECT_FLOAT_EQ(offset(), -150.0f);
    // The pointer is far outside the viewport, but the drag stays with the strip until the
    // release. Each position is measured from the press, so after the clamp at -600 the next move
    // lands on the opposite end at once.
    moveTo(px(-900, 200));
    EXPECT_FLOAT_EQ(offset(), -600.0f) << "clamped at the end";
    moveTo(px(2000, 200));
    EXPECT_FLOAT_EQ(offset(), 0.0f) << "clamped at the start";
    release(px(2000, 200));
    EXPECT_FALSE(strip_->dragging());
    EXPECT_TRUE(clicks_.empty()) << "a drag is not a click";

    // The cards moved with the content.
    strip_->setOffset(-250.0f);
    // Card 1 starts at 200 in the content, so it is at 200 - 250 = -50 in the viewport and at
    // pixel 100 - 50 = 50.
    expectRect(cards_[1]->object()->getComponent<UiRect>()->screenRect(), {50, 340, 200, 200},
               "card 1 after scrolling");
}

TEST_F(UiScrollTest, SmallMovesStillClickAndDragsCancelTheClick) {
    press(px(150, 200));
    moveTo(px(145, 203));  // under the 10-unit threshold
    release(px(145, 203));
    EXPECT_EQ(clicks_, std::vector<std::string>{"Card0"});
    EXPECT_FLOAT_EQ(offset(), 0.0f);

    clicks_.clear();
    strip_->setOffset(-100.0f);  // card 1 spans 200..400 of the viewport, pixels 200..400
    press(px(300, 200));
    // A move of 30 passes the threshold and hands the press from the card to the strip. Returning
    // to the start brings the offset back to -100 but does not give the card its press back.
    moveTo(px(270, 200));
    EXPECT_FALSE(cards_[1]->pressed()) << "the drag took the press";
    moveTo(px(300, 200));  // back over the same card
    release(px(300, 200));
    EXPECT_TRUE(clicks_.empty());
    EXPECT_FLOAT_EQ(offset(), -100.0f);
}

TEST_F(UiScrollTest, ReleaseGlidesOnSlowsDownAndStopsAtTheEnd) {
    strip_->setOffset(-300.0f);
    press(px(400, 200));
    for (int i = 1; i <= 6; ++i)
        moveTo(px(400.0f - 15.0f * i, 200));  // 900 units/s leftwards
    release(px(310, 200));
    float speed = strip_->velocity();
    // The bound is well below the finger's 900 units per second, so the test does not depend on
    // exactly how the strip averages its recent speed.
    EXPECT_LT(speed, -300.0f);
    float before = offset();
    // The glide is driven by the scene update and not by the router. Velocity is negative to the
    // left, so slowing down means it rises towards zero, hence the GT below.
    scene_.update(kDt);
    EXPECT_LT(offset(), before) << "it keeps going after the release";
    EXPECT_GT(strip_->velocity(), speed) << "and slows down";
    // Ten seconds of frames, ample for the glide to end. The lower bound is asserted in each step
    // so that a brief overshoot past the end is caught too.
    for (int i = 0; i < 600; ++i) {
        scene_.update(kDt);
        ASSERT_GE(offset(), -600.0f);
    }
    // Exactly zero, not merely small: a speed that only shrank by a factor per frame would leave
    // the strip creeping.
    EXPECT_EQ(strip_->velocity(), 0.0f);
    EXPECT_GE(offset(), -600.0f);

    // A slow push with inertia off stays where the finger left it.
    strip_->setInertia(false);
    strip_->setOffset(-300.0f);
    press(px(400, 200));
    moveTo(px(370, 200));
    release(px(370, 200));
    scene_.update(kDt);
    // Without inertia the result is just the drag, -300 + (370 - 400) = -330, and the scene update
    // adds nothing to it.
    EXPECT_FLOAT_EQ(offset(), -330.0f);
}

TEST_F(UiScrollTest, ScrollToIndexOrNormalised) {
    strip_->scrollToIndex(2);  // card centre 500 to the viewport's centre 200
    // Card 2 spans 400..600, so bringing its centre 500 to 200 takes an offset of -300, half of
    // the -600 range. Card 4 would need 200 - 900 = -700 and is held at -600.
    EXPECT_FLOAT_EQ(offset(), -300.0f);
    EXPECT_NEAR(strip_->normalizedPosition(), 0.5f, 1e-5f);
    strip_->scrollToIndex(4);
    EXPECT_FLOAT_EQ(offset(), -600.0f) << "the last card cannot come to the centre";
    // An index below zero is taken as the first card. Centring that one would need +100, which the
    // range then holds at 0.
    strip_->scrollToIndex(-3);
    EXPECT_FLOAT_EQ(offset(), 0.0f);
    strip_->scrollToNormalized(0.25f);
    EXPECT_FLOAT_EQ(offset(), -150.0f);
    strip_->scrollToNormalized(9.0f);
    EXPECT_FLOAT_EQ(offset(), -600.0f);

    // Content narrower than the viewport stays at the start.
    content_->getComponent<UiRect>()->setSizeDelta({300, 0});
    // The update lets the strip notice the new width and pull its stale offset of -600 back. With
    // 300 in 400 there is nothing to scroll, so the range is empty, and the normalised position
    // must be 0 instead of a division by zero.
    scene_.update(kDt);
    EXPECT_FLOAT_EQ(offset(), 0.0f);
    EXPECT_EQ(strip_->normalizedPosition(), 0.0f);
}

TEST_F(UiScrollTest, CardsOutsideTheViewportAreNotHit) {
    // Card 2 lies at pixels 500..700, right of the viewport (100..500).
    EXPECT_EQ(events_.hitTest(px(550, 200)), nullptr);
    tap(px(550, 200));
    EXPECT_TRUE(clicks_.empty());
    // The same point now finds card 2, which shows that the clipping alone hid it before and that
    // the card really lies there.
    strip_->setClip(false);
    EXPECT_EQ(events_.hitTest(px(550, 200)), cards_[2]->object()->getComponent<UiImage>());
}

TEST_F(UiScrollTest, ArrangeLinesTheCardsUp) {
    for (auto& card : cards_)
        card->object()->getComponent<UiRect>()->setAnchoredPosition({});
    // A switched-off card gets no slot and no spacing, so card 4 takes the place right after card
    // 2.
    cards_[3]->object()->setActive(false);
    strip_->setPadding(10);
    strip_->setSpacing(20);
    strip_->arrangeCards();
    // Each slot starts one card and one gap after the last: 10, 10 + 200 + 20 = 230, 450, 670. The
    // -1 stands for the inactive card and is not read by the loop.
    float xs[] = {10, 230, 450, -1, 670};
    for (int i : {0, 1, 2, 4}) {
        Rect r =
            cards_[static_cast<std::size_t>(i)]->object()->getComponent<UiRect>()->screenRect();
        EXPECT_NEAR(r.x, 100.0f + xs[i], 1e-3f) << "card " << i;
    }
    // The content is resized to fit, with padding at both ends: 10 + 800 + 60 + 10 = 880. A wrong
    // width would give the strip a wrong scroll range.
    EXPECT_NEAR(content_->getComponent<UiRect>()->screenRect().width, 10 + 4 * 200 + 3 * 20 + 10,
                1e-3f);
    EXPECT_EQ(strip_->cardCount(), 4);
}

// --- Prefab fields ---

TEST_F(UiSceneTest, PrefabFieldsReachEveryComponent) {
    engine::ComponentRegistry registry;
    engine::registerUiComponents(registry);
    engine::Prefab prefab("Hud", engine::detail::JsonDocument{nlohmann::json::parse(R"({
      "name": "Hud",
      "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "match": 0.5,
                      "sortOrder": 3}],
      "children": [
        {"name": "Clock", "id": "clock",
         "components": [
           {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
            "anchoredPosition": [-20, -20], "sizeDelta": [120, 120]},
           {"type": "UiImage", "color": [1, 0, 0, 0.5], "raycastTarget": false,
            "fillMethod": 3, "fillOrigin": 3, "fillAmount": 0.75, "fillClockwise": false,
            "preserveAspect": true}]},
        {"name": "Play",
         "components": [
           {"type": "UiRect", "sizeDelta": [200, 80]},
           {"type": "UiButton", "interactable": false, "target": {"ref": "clock"},
            "pressedColor": [0.5, 0.5, 0.5, 1], "selectedColor": [0, 1, 0, 1]},
           {"type": "UiText", "text": "开始 Play", "font": "Fonts/Main", "fontSize": 30,
            "alignment": 4, "wrap": false, "color": [0, 0, 1, 1]}]},
        {"name": "Shop",
         "components": [
           {"type": "ScrollStrip", "inertia": false, "decelerationRate": 0.5,
            "dragThreshold": 16, "clip": false, "arrange": true, "padding": 8, "spacing": 12}]}
      ]})")});
    auto root = prefab.instantiate(registry);
    ASSERT_NE(root, nullptr);
    // Problems in a prefab are logged while loading goes on, so an empty error list is checked
    // first; otherwise a misspelt field would show up only as a puzzling default further down.
    EXPECT_TRUE(Log::errors().empty());
    scene_.add(root);

    auto* c = root->getComponent<Canvas>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->referenceResolution(), Vec2(1280, 720));
    EXPECT_FLOAT_EQ(c->match(), 0.5f);
    EXPECT_EQ(c->sortOrder(), 3);

    auto* rect = root->find("Clock")->getComponent<UiRect>();
    EXPECT_EQ(rect->anchorMin(), Vec2(1, 1));
    EXPECT_EQ(rect->anchorMax(), Vec2(1, 1));
    EXPECT_EQ(rect->pivot(), Vec2(1, 1));
    EXPECT_EQ(rect->anchoredPosition(), Vec2(-20, -20));
    EXPECT_EQ(rect->sizeDelta(), Vec2(120, 120));

    auto* image = root->find("Clock")->getComponent<UiImage>();
    EXPECT_EQ(image->color(), Color(1, 0, 0, 0.5f));
    EXPECT_FALSE(image->raycastTarget());
    // Enumerations are stored as plain numbers, so these checks pin them for prefab data:
    // fillMethod 3 is Radial360, fillOrigin 3 is Top and, below, alignment 4 is MiddleCenter.
    // Reordering an enumeration would change what existing prefabs mean.
    EXPECT_EQ(image->fillMethod(), FillMethod::Radial360);
    EXPECT_EQ(image->fillOrigin(), FillOrigin::Top);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.75f);
    EXPECT_FALSE(image->fillClockwise());
    EXPECT_TRUE(image->preserveAspect());

    auto* b = root->find("Play")->getComponent<UiButton>();
    EXPECT_FALSE(b->interactable());
    // The target is named by the id of another object in the same prefab, so the reference can be
    // resolved only once that object's components exist. It must give the very same image, not a
    // copy.
    EXPECT_EQ(b->targetGraphic(), image);
    EXPECT_EQ(b->pressedColor(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(b->selectedColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(image->tint(), b->disabledColor()) << "the look is applied when it wakes";

    auto* text = root->find("Play")->getComponent<UiText>();
    EXPECT_EQ(text->text(), "开始 Play");
    EXPECT_EQ(text->fontName(), "Fonts/Main");
    EXPECT_EQ(text->fontSize(), 30);
    EXPECT_EQ(text->alignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_FALSE(text->wrap());
    EXPECT_EQ(text->color(), Color(0, 0, 1, 1));

    auto* strip = root->find("Shop")->getComponent<ScrollStrip>();
    EXPECT_FALSE(strip->inertia());
    EXPECT_FLOAT_EQ(strip->decelerationRate(), 0.5f);
    EXPECT_FLOAT_EQ(strip->dragThreshold(), 16.0f);
    EXPECT_FALSE(strip->clip());
    EXPECT_TRUE(strip->arrange());
    EXPECT_FLOAT_EQ(strip->padding(), 8.0f);
    EXPECT_FLOAT_EQ(strip->spacing(), 12.0f);

    // A copy carries the settings but not the listeners.
    int clicked = 0;
    b->onClick.add(this, 0, [&] { ++clicked; });
    auto copy = root->clone("HudCopy");
    auto* copied = copy->find("Play")->getComponent<UiButton>();
    EXPECT_EQ(copied->selectedColor(), Color(0, 1, 0, 1));
    // A button holds one do-nothing handler from the start, so a size of 1 means no added
    // listeners. The original has two at this point, which shows that the clone did not take them
    // over.
    EXPECT_EQ(copied->onClick.size(), 1u) << "only the do-nothing handler";
}

TEST_F(UiSceneTest, BadEnumerationsInPrefabsAreReported) {
    engine::ComponentRegistry registry;
    engine::registerUiComponents(registry);
    engine::Prefab prefab("Bad", engine::detail::JsonDocument{nlohmann::json::parse(R"({
      "name": "Bad",
      "components": [{"type": "UiImage", "fillMethod": 9, "fillOrigin": -1},
                     {"type": "UiText", "alignment": 12, "fontSize": -4}]})")});
    auto root = prefab.instantiate(registry);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(Log::contains("unknown fillMethod 9"));
    EXPECT_TRUE(Log::contains("unknown fillOrigin -1"));
    EXPECT_TRUE(Log::contains("unknown alignment 12"));
    // A bad number is reported and the field falls back to None or UpperLeft, while the object
    // itself is still created. The negative font size is raised to 1, so later drawing has a valid
    // size to work with.
    EXPECT_EQ(root->getComponent<UiImage>()->fillMethod(), FillMethod::None);
    EXPECT_EQ(root->getComponent<UiText>()->alignment(), engine::TextAnchor::UpperLeft);
    EXPECT_EQ(root->getComponent<UiText>()->fontSize(), 1);
}

// --- Drawing ---

// An offscreen 200 x 200 display with its render device, drawn by the render system with the
// UI as its overlay; the canvas's reference resolution matches, so reference units are pixels.
class UiDrawTest : public UiSceneTest {
  protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        display_ = engine::Display::openOffscreen(200, 200);
        ASSERT_NE(display_, nullptr);
        // The device is built on the display's renderer, so the display has to be open first. The
        // asserts leave set-up early, because the later steps would use the missing object.
        device_ = std::make_unique<engine::RenderDevice>(display_->renderer(), 200, 200);
        font_ = engine::Font::fromFile(kFontFile, "Fonts/WenQuanYiMicroHei");
        ASSERT_NE(font_, nullptr);
        root_ = canvas();
        root_->getComponent<Canvas>()->setReferenceResolution({200, 200});
        // The overlay is called from inside the render system's draw and reaches the UI renderer
        // through this fixture, so ui_ must live as long as renderSystem_ can draw.
        renderSystem_.setOverlay([this](engine::DrawBatch& batch) { ui_.draw(batch); });
    }
    void TearDown() override {
        // Torn down against the order of creation: first the objects that may hold textures, then
        // the device, then the display whose renderer it uses. The base class clears the scene
        // again, which by then is empty.
        scene_.clear();
        device_.reset();
        display_.reset();
        UiSceneTest::TearDown();
    }
    void drawFrame() {
        // The background is cleared before drawing, so a pixel that nothing covers is black and
        // cannot keep a value from the frame before.
        display_->clear(kBackground);
        renderSystem_.draw(scene_);
    }
    // A blue world sprite filling the whole view behind the interface.
    void addWorldBackdrop() {
        auto camera = scene_.createObject("Camera");
        camera->transform().setLocalPosition({0, 0, -10});
        // An orthographic size of 1 is half the view height, so the square view is 2 x 2 units.
        // The 2 x 2 texel sprite at one texel per unit fills it exactly.
        camera->addComponent<engine::Camera>()->setOrthographicSize(1.0f);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        // White texels leave the sprite's colour unchanged when the two are multiplied, so the
        // backdrop comes out as pure blue.
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
        auto ground = scene_.createObject("Backdrop");
        auto* sprite = ground->addComponent<engine::SpriteRenderer>().get();
        sprite->setSprite({engine::detail::textureFromSurface("White", surface),
                           {0, 0, 2, 2},
                           {0.5f, 0.5f},
                           1.0f});
        sprite->setColor({0, 0, 1, 1});
    }
    // RGBA32 means the bytes are in the order r, g, b, a on any machine, which lets pixel() index
    // them directly. The assert returns from this helper only; the calling test goes on.
    void readPixels() {
        pixels_.assign(200 * 200 * 4, 0);
        ASSERT_EQ(SDL_RenderReadPixels(display_->renderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                       pixels_.data(), 200 * 4),
                  0);
    }
    engine::Color32 pixel(int x, int y) const {
        // Rows are counted from the top, unlike the y-up coordinates given to box(). There is no
        // bounds check, so x and y must lie in 0..199.
        const unsigned char* p = &pixels_[static_cast<std::size_t>((y * 200 + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    // Allows a difference of up to 7 per channel for filtering and rounding. Alpha is not
    // compared.
    static bool near(engine::Color32 got, engine::Color32 want) {
        return std::abs(got.r - want.r) < 8 && std::abs(got.g - want.g) < 8 &&
               std::abs(got.b - want.b) < 8;
    }

    static constexpr Color kBackground{0.0f, 0.0f, 0.0f, 1.0f};
    std::unique_ptr<engine::Display> display_;
    std::unique_ptr<engine::RenderDevice> device_;
    std::shared_ptr<engine::Font> font_;
    std::shared_ptr<SceneObject> root_;
    engine::UiRenderer ui_;
    engine::RenderSystem renderSystem_;
    std::vector<unsigned char> pixels_;
};

TEST_F(UiDrawTest, RadialFillAndTextReachThePixels) {
    addWorldBackdrop();
    // A red clock face, centred at (100, 120) in pixels, 100 wide, 60 % left, from the top,
    // clockwise: the right half and part of the lower left quadrant.
    auto clock = box(*root_, "Clock", {50, 30, 100, 100});
    auto* face = clock->addComponent<UiImage>().get();
    face->setColor({1, 0, 0, 1});
    face->setFillMethod(FillMethod::Radial360);
    face->setFillOrigin(FillOrigin::Top);
    // 0.6 of a turn is 216 degrees, 36 past straight down. The direction is not set, so the test
    // also depends on clockwise being the default.
    face->setFillAmount(0.6f);

    // A two-pixel texture, blue then yellow, of which a right-to-left fill of half shows yellow.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    auto* texels = static_cast<unsigned char*>(surface->pixels);
    const unsigned char data[8] = {0, 0, 255, 255, 255, 255, 0, 255};
    // The surface has a single row of two texels, so the eight bytes can be copied in one go
    // without regard to the row pitch.
    std::copy(data, data + 8, texels);
    auto bar = box(*root_, "Bar", {10, 5, 60, 20});  // pixels x 10..70, y 175..195
    auto* barImage = bar->addComponent<UiImage>().get();
    barImage->setTexture(engine::detail::textureFromSurface("BlueYellow", surface));
    barImage->setFillMethod(FillMethod::Horizontal);
    barImage->setFillOrigin(FillOrigin::Right);
    // The bar keeps x 40..70 and the right half of its texture, which is yellow. If the texture
    // were squeezed instead of cut, blue would appear in the kept part.
    barImage->setFillAmount(0.5f);

    // Green text across the top 40 pixels.
    auto label = scene_.createObject("Label", root_.get());
    auto* labelRect = label->addComponent<UiRect>().get();
    labelRect->setAnchors({0, 1}, {1, 1});
    labelRect->setPivot({0.5f, 1});
    labelRect->setSizeDelta({0, 40});
    auto* text = label->addComponent<UiText>().get();
    text->setFont(font_);
    text->setFontSize(24);
    text->setColor({0, 1, 0, 1});
    text->setAlignment(engine::TextAnchor::MiddleCenter);
    text->setText("Hi 游戏");
    // Rules out missing characters first, so that a failed pixel count below points at the drawing
    // and not at the font.
    EXPECT_TRUE(font_->missingGlyphs(text->text()).empty());

    drawFrame();
    ASSERT_TRUE(display_->savePng(::testing::TempDir() + "ui_draw_test.png"));
    readPixels();

    const engine::Color32 red{255, 0, 0};
    const engine::Color32 world{0, 0, 255};
    // Face centre (100, 120): up is y 70, right is x 150.
    EXPECT_TRUE(near(pixel(125, 95), red)) << "upper right quadrant";
    // This point is close to the square's corner and outside a circle of radius 50, so it shows
    // that the sweep fills the rectangle and not a disc.
    EXPECT_TRUE(near(pixel(145, 75), red)) << "near the upper right corner";
    EXPECT_TRUE(near(pixel(125, 145), red)) << "lower right quadrant";
    // 10 left and 40 down from the centre is about 14 degrees past the bottom, inside the extra
    // 36. The next point, 40 left and 10 down, is about 76 degrees past it and shows the backdrop.
    EXPECT_TRUE(near(pixel(90, 160), red)) << "lower left, inside the sweep";
    EXPECT_TRUE(near(pixel(60, 130), world)) << "lower left, past the sweep";
    EXPECT_TRUE(near(pixel(75, 95), world)) << "upper left quadrant";
    EXPECT_TRUE(near(pixel(25, 120), world)) << "outside the face";

    EXPECT_TRUE(near(pixel(55, 185), {255, 255, 0})) << "the yellow half of the bar";
    EXPECT_TRUE(near(pixel(25, 185), world)) << "the blue half is cut away";

    int green = 0;
    int strayGreen = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            engine::Color32 p = pixel(x, y);
            // Needs strong green with little red and blue. The bar's yellow fails on red and the
            // backdrop has no green, so only text counts; its faint smoothed edges are left out.
            if (p.g > 128 && p.r < 64 && p.b < 64)
                (y < 40 ? green : strayGreen) += 1;
        }
    EXPECT_GT(green, 40) << "the text is drawn in its rectangle";
    EXPECT_EQ(strayGreen, 0);
    EXPECT_EQ(ui_.drawnCount(), 3);
    // The counts are kept apart: three drawn by the interface (clock, bar and label) and one world
    // renderer, the backdrop.
    EXPECT_EQ(renderSystem_.lastFrame().renderers, 1) << "the world was drawn first, under the UI";
}

TEST_F(UiDrawTest, TextIsRasterisedOnlyWhenItChanges) {
    auto label = box(*root_, "Label", {0, 0, 200, 100});
    auto* text = label->addComponent<UiText>().get();
    text->setFont(font_);
    text->setText("Level 1");
    drawFrame();
    drawFrame();
    EXPECT_EQ(text->rasterCount(), 1u);
    // Setting the same string again must not mark the text as changed, so code may set a label in
    // each frame at no cost.
    text->setText("Level 1");
    drawFrame();
    EXPECT_EQ(text->rasterCount(), 1u);
    text->setText("Level 2");
    drawFrame();
    EXPECT_EQ(text->rasterCount(), 2u);
    text->setFontSize(30);
    drawFrame();
    EXPECT_EQ(text->rasterCount(), 3u);

    // Wrapping within the rectangle's width.
    text->setText("游戏 Level complete, well played 再出关");
    // Text and width change before one draw, and the size is still the 30 set above, which is why
    // the lines below are measured with that font size.
    label->getComponent<UiRect>()->setSizeDelta({90, 100});
    drawFrame();
    const std::string& lines = text->laidOutText();
    EXPECT_NE(lines.find('\n'), std::string::npos);
    std::size_t begin = 0;
    // The <= lets the loop see an empty last line after a trailing break, which then fails the
    // check for empty lines. After the final line begin becomes size + 1 and the loop ends.
    while (begin <= lines.size()) {
        // find() returns npos for the last line, the largest possible value, so the minimum turns
        // it into the end of the string.
        std::size_t end = std::min(lines.find('\n', begin), lines.size());
        std::string line = lines.substr(begin, end - begin);
        int w = 0;
        int h = 0;
        // Measures each line with the real font face, independently of the widths the wrapper
        // worked with.
        ASSERT_EQ(TTF_SizeUTF8(engine::detail::fontFace(*font_, 30), line.c_str(), &w, &h), 0);
        EXPECT_LE(w, 90) << "'" << line << "' is wider than the rectangle";
        EXPECT_FALSE(line.empty());
        begin = end + 1;
    }
    text->setWrap(false);
    drawFrame();
    EXPECT_EQ(text->laidOutText(), text->text());
}

TEST_F(UiDrawTest, NamesResolveThroughTheDeviceResourcesOrAHook) {
    engine::Resources resources(VANTRY_SOURCE_DIR "/Assets/Vantry/Resources");
    engine::registerRenderLoaders(resources);
    // The device is given a plain pointer to a local object, so it is set back to null at the end
    // of the test before that object goes away.
    device_->setResources(&resources);

    auto label = box(*root_, "Label", {0, 0, 200, 100});
    auto* text = label->addComponent<UiText>().get();
    text->setFontName("Fonts/WenQuanYiMicroHei");
    text->setText("返回");
    // Setting the name only records it; the font is looked up during the draw, when the device can
    // supply the resources.
    drawFrame();
    ASSERT_NE(text->font(), nullptr);
    EXPECT_EQ(text->font()->name(), "Fonts/WenQuanYiMicroHei");
    EXPECT_EQ(text->rasterCount(), 1u);

    text->setFontName("Fonts/Missing");
    drawFrame();
    // A failed lookup clears the font loaded before, so text is not silently drawn in the wrong
    // one.
    EXPECT_EQ(text->font(), nullptr);
    EXPECT_TRUE(Log::contains("UiText: no font named 'Fonts/Missing'"));

    // A hook takes over from the resources.
    std::vector<std::string> asked;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    std::shared_ptr<engine::Texture> texture = engine::detail::textureFromSurface("Icons", surface);
    // The resolver is static and shared by all images, and this one captures locals by reference.
    // It is removed right after the two draws so that it cannot be called once they are gone.
    UiImage::setSpriteResolver([&](const std::string& name) {
        asked.push_back(name);
        return engine::Sprite{texture, {4, 0, 4, 4}, {0.5f, 0.5f}, 100.0f};
    });
    auto icon = box(*root_, "Icon", {0, 100, 50, 50});
    auto* image = icon->addComponent<UiImage>().get();
    image->setSpriteName("Icons/Sound");
    drawFrame();
    drawFrame();
    UiImage::setSpriteResolver(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"Icons/Sound"}) << "looked up once";
    EXPECT_EQ(image->sprite().texture, texture);
    UiMesh mesh;
    image->buildMesh({0, 0, 10, 10}, mesh);
    float minU = 1.0f;
    for (Vec2 uv : mesh.uvs)
        minU = std::min(minU, uv.x);
    // The sprite's rectangle starts at x 4 of an 8-wide texture, so its u range begins at 4 / 8 =
    // 0.5 and not at 0.
    EXPECT_FLOAT_EQ(minU, 0.5f) << "the sprite's own part of the texture";
    device_->setResources(nullptr);
}

TEST_F(UiDrawTest, SteadyFramesAllocateNothing) {
    std::vector<std::string> clicks;
    // Room for the clicks is set aside up front, so the listener's push_back does not grow the
    // vector and spoil the count of zero.
    clicks.reserve(64);
    auto b = button(*root_, "Button", {20, 20, 100, 50}, &clicks);
    auto label = box(*b->object(), "Label", {0, 0, 100, 50});
    auto* text = label->addComponent<UiText>().get();
    text->setFont(font_);
    text->setText("Go 出");
    auto clock = box(*root_, "Clock", {120, 120, 60, 60});
    auto* face = clock->addComponent<UiImage>().get();
    face->setFillMethod(FillMethod::Radial360);
    face->setFillOrigin(FillOrigin::Top);

    auto runFrame = [&](int i) {
        // The fill changes in each frame, so the clock's mesh is rebuilt while allocations are
        // counted; a still picture would prove much less.
        face->setFillAmount(1.0f - 0.01f * static_cast<float>(i));
        Input::beginFrame();
        // Given directly in pixels because px() assumes a 640-high screen. The button covers x
        // 20..120 and pixel rows 130..180 here, so the point is on it, and the text above lets the
        // pointer through.
        Input::movePointer({50.0f, 150.0f});
        if (i % 2 == 0)
            Input::pressPointer();
        else
            Input::releasePointer();
        events_.update(kDt);
        scene_.update(kDt);
        drawFrame();
    };
    // Four warm-up frames let the text be rasterised and the buffers reach their size, and they
    // include two full clicks, so first-time allocations fall before the count starts.
    for (int i = 0; i < 4; ++i)
        runFrame(i);
    std::uint64_t before = engine::allocationCount();
    for (int i = 4; i < 24; ++i)
        runFrame(i);
    EXPECT_EQ(engine::allocationCount() - before, 0u);
    // Even frames press and odd ones release, so 24 frames give 12 clicks. This shows that the
    // measured frames really did the work of routing and clicking.
    EXPECT_EQ(clicks.size(), 12u);
}

}  // namespace
