// The chip-in bonus label in the real scene, on phone, tablet and television shapes: a small
// "+N" at the flag top, its texture drawn one texel per screen pixel (crisp, not a stretched
// bitmap), rising two units and fading out over a second.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/contact.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/scene_object.h"
#include "game/ball/ball.h"
#include "game/ball/ball_state.h"
#include "game/ball/ball_state_punched.h"
#include "game/ball/ball_states.h"
#include "game/course/level.h"
#include "game/course/levels_manager.h"
#include "sized_game_fixture.h"

namespace {

using namespace Vantry;

class ChipInLabel : public SizedGameFixture {
  protected:
    // Strikes from the tee and has the ball meet the flag before any landing.
    void hitTheFlag() {
        auto ball = get<Ball>();
        ball->ChangeState(BallStates::Start);
        runFrames(1);
        ball->ChangeState(BallStates::Punched);
        engine::Collision contact;
        engine::SceneObject* flag = flagCollider()->object();
        contact.object = flag->shared_from_this();
        contact.collider = flag->getShared<engine::Collider>();
        ball->State()->CollisionEntered(contact);
        ball->RigidBall()->setSimulated(false);
    }
    engine::BoxCollider* flagCollider() {
        return get<LevelsManager>()->CurrentLevel()->Flag();
    }
    engine::TextMesh* label() {
        return get<BallStatePunched::SceneObjSettings>()->TxtCoinsExtraAdd();
    }
    // The label's block on screen, in pixels.
    engine::Rect onScreen() {
        engine::Rect b = label()->worldBounds();
        engine::Camera* cam = engine::Camera::main();
        engine::Vec2 a = cam->worldToScreen({b.x, b.y, 0.0f});
        engine::Vec2 c = cam->worldToScreen({b.x + b.width, b.y + b.height, 0.0f});
        return {std::fmin(a.x, c.x), std::fmin(a.y, c.y), std::fabs(c.x - a.x),
                std::fabs(c.y - a.y)};
    }
};

TEST_P(ChipInLabel, IsASmallCrispLabelAtTheFlagTop) {
    runFrames(3);
    hitTheFlag();
    runFrames(1);
    ASSERT_TRUE(label()->object()->activeInHierarchy());
    ASSERT_EQ(label()->text(), "+" + std::to_string(get<Ball>()->CoinsChipIn()));
    EXPECT_TRUE(savePng("chip_in_label_" + std::to_string(GetParam().width) + "x" +
                        std::to_string(GetParam().height) + ".png"));

    const engine::Rect r = onScreen();
    const float screenH = static_cast<float>(GetParam().height);
    const float screenW = static_cast<float>(GetParam().width);
    // Readable, yet a label: a few percent of the screen, not most of it.
    EXPECT_GE(r.height, 18.0f);
    EXPECT_LE(r.height, 0.08f * std::fmax(screenH, screenW));
    EXPECT_LE(r.width * r.height, 0.01f * screenW * screenH);
    // Crisp: each texel of its texture covers one screen pixel, give or take the slack that
    // spares a new texture for a small change of size.
    const float texelsPerPixel = static_cast<float>(label()->rasterHeight()) / r.height;
    EXPECT_NEAR(texelsPerPixel, 1.0f, 0.12f) << label()->rasterHeight() << " texels over "
                                             << r.height << " px";
    // Just above the flag's top, centred on the pole.
    engine::Transform& flag = flagCollider()->transform();
    const engine::Vec3 top = flag.position() + engine::Vec3{0.0f, flag.localScale().y * 0.5f, 0.0f};
    const engine::Vec2 topPx = engine::Camera::main()->worldToScreen(top);
    EXPECT_NEAR(r.x + r.width * 0.5f, topPx.x, 2.0f);
    EXPECT_LT(r.y + r.height, topPx.y + 2.0f) << "above the flag top";
    EXPECT_GT(r.y + r.height, topPx.y - 3.0f * r.height) << "beside the flag top, not far off";

    // A second later it has risen two units above the flag and faded out.
    runFrames(62);
    const engine::Vec3 at = label()->object()->parent()->transform().position();
    EXPECT_NEAR(at.x, flag.position().x, 1e-4f);
    EXPECT_NEAR(at.y, flag.position().y + 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(label()->color().a, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ChipInLabel,
                         testing::Values(ScreenShape{960, 640}, ScreenShape{1920, 1080},
                                         ScreenShape{2400, 1080}, ScreenShape{1080, 2160}),
                         screenShapeName);

}  // namespace
