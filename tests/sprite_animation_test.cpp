// An animator's frames reach the sprite renderer of its object, by texture name.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/animator.h"
#include "engine/animation/sprite_animation.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/render_loaders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder of pictures, and the frames differ only in size, so the width of
// the shown sprite tells which frame it is: frame0 is 4 pixels wide, frame1 is 5 and frame2 is 6.
class SpriteAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/vantry-anim-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "Hurt");
        for (int i = 0; i < 3; ++i)
            writePng(root_ / "Hurt" / ("frame" + std::to_string(i) + ".png"), 4 + i);
        resources_ = std::make_unique<engine::Resources>(root_);
        engine::registerRenderLoaders(*resources_);
        // The loader is handed over as a raw pointer held for the whole class, so TearDown must
        // take it back before resources_ dies with the fixture.
        engine::SpriteAnimation::setResources(resources_.get());
        // The clock and the log are shared by the whole process; without this, an earlier test
        // would shift the time or add to errorCount.
        engine::Time::clock() = {};
        engine::Log::clear();
    }
    void TearDown() override {
        // The scene's objects go first, while the loader is still set and the pictures are still
        // on disk.
        scene_.clear();
        engine::SpriteAnimation::setResources(nullptr);
        fs::remove_all(root_);
    }
    static void writePng(const fs::path& path, int size) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        IMG_SavePNG(s, path.string().c_str());
        SDL_FreeSurface(s);
    }
    // The ball's hurt animation: plays once and rests on its last picture.
    std::shared_ptr<engine::SceneObject> makeBall() {
        auto ball = scene_.createObject("Hurt");
        auto* renderer = ball->addComponent<engine::SpriteRenderer>().get();
        (void)renderer;
        auto animator = ball->addComponent<engine::Animator>();
        animator->addParameter("IsDead", false);
        engine::AnimationClip idle;
        idle.name = "Idle";
        idle.frames = {"Hurt/frame0"};
        engine::AnimationClip hurt;
        hurt.name = "Hurt";
        hurt.frames = {"Hurt/frame0", "Hurt/frame1", "Hurt/frame2"};
        hurt.fps = 10;
        hurt.loop = false;
        hurt.conditions = {{"IsDead", true}};
        animator->addClip(hurt);
        animator->addClip(idle);
        // The bridge goes on last because it needs the animator and the renderer on the same
        // object, and logs an error without them.
        ball->addComponent<engine::SpriteAnimation>();
        return ball;
    }
    static int shownWidth(const engine::SceneObject& o) {
        const engine::Sprite& s = o.getComponent<engine::SpriteRenderer>()->sprite();
        // 0 means no sprite and cannot be mistaken for a frame, since the pictures start at 4
        // pixels.
        return s.valid() ? static_cast<int>(s.rect.width) : 0;
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            scene_.update(1.0f / 60.0f);
            engine::Time::clock().time += 1.0 / 60.0;
            ++engine::Time::clock().frame;
        }
    }

    fs::path root_;
    std::unique_ptr<engine::Resources> resources_;
    engine::Scene scene_;
};

TEST_F(SpriteAnimationTest, FramesOfTheChosenClipAppearOnTheSpriteRenderer) {
    auto ball = makeBall();
    EXPECT_EQ(shownWidth(*ball), 4);  // the idle picture at once
    ball->getComponent<engine::Animator>()->setBool("IsDead", true);
    // The hurt clip opens with the same picture as the idle one, so the width stays 4 until its
    // second frame.
    EXPECT_EQ(shownWidth(*ball), 4);
    step(7);  // 0.116 s at 10 frames per second: the second picture
    EXPECT_EQ(shownWidth(*ball), 5);
    // 67 steps make about 1.1 s, well past the clip's three frames of 0.1 s.
    step(60);
    EXPECT_EQ(shownWidth(*ball), 6);
    EXPECT_TRUE(ball->getComponent<engine::Animator>()->isAtLastFrame());
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(SpriteAnimationTest, RemovingTheBridgeLeavesTheAnimatorSafe) {
    auto ball = makeBall();
    ball->removeComponent(*ball->getComponent<engine::SpriteAnimation>());
    ball->getComponent<engine::Animator>()->setBool("IsDead", true);
    step(30);  // the animator goes on with no listener left pointing at the removed bridge
    // In these 0.5 s the hurt clip would have reached width 6; 4 shows that no later frame got to
    // the renderer.
    EXPECT_EQ(shownWidth(*ball), 4);
}

TEST_F(SpriteAnimationTest, MissingPartsAreReported) {
    engine::Log::setEcho(false);
    auto lone = scene_.createObject("Lone");
    // The error is logged while the component is being added, so the test needs no step.
    lone->addComponent<engine::SpriteAnimation>();
    engine::Log::setEcho(true);
    EXPECT_TRUE(engine::Log::contains("needs an Animator and a SpriteRenderer"));
}

}  // namespace
