// The real game started on screens from 1:1 to 4:1 wide, a tall phone and the most extreme shapes
// the command line takes (shown in a 4:1 band where wider): the course is laid
// without an error line, covers the camera's whole view edge to edge, keeps a hole ahead of
// the current one, and goes on doing so hole after hole and over new runs, all from the pooled
// copies made at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/headless_screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/course/level.h"
#include "game/course/levels_manager.h"
#include "game/flow/camera_ctrl.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/services/leader_board_ctrl.h"
#include "temp_folder.h"

namespace {

using Vantry::Level;
using Vantry::LevelsManager;
using LevelPtr = LevelsManager::LevelPtr;

struct Screen {
    int width;
    int height;
};

std::string screenName(const testing::TestParamInfo<Screen>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

engine::Vec3 leftJoin(const Level& l) {
    return l.FieldL()->transformPoint(l.MeshLVertices()[1]);
}
engine::Vec3 rightJoin(const Level& l) {
    return l.FieldR()->transformPoint(l.MeshRVertices()[0]);
}

class CourseScreenShapes : public testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        const Screen s = GetParam();
        engine::Time::clock() = {};
        engine::Input::reset();
        engine::Random::seed(1);
        engine::Log::clear();
        engine::Log::setEcho(false);
        // The game signs in to the local social service, which keeps its file here.
        engine::setDataFolder(data_.path());
        engine_ = std::make_unique<engine::Engine>(
            std::filesystem::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources",
            engine::PrefStore::inMemory());
        screen_ = std::make_unique<engine::HeadlessScreen>(s.width, s.height, &engine_->resources());
        engine_->loop().stages().ticks = [this] { game_.tick(); };
        game_.start(*engine_);
        ASSERT_NE(game_.container(), nullptr) << "the game did not start";
        levels_ = game_.container()->resolve<LevelsManager>();
        camera_ = game_.container()->resolve<Vantry::CameraCtrl>();
    }
    void TearDown() override {
        game_.stop();
        engine_->loop().stages().ticks = nullptr;
        Vantry::GameEvent::Reset();
        engine_.reset();
        screen_.reset();
        Vantry::LeaderBoardCtrl::Reset();
        engine::setDataFolder({});
        engine::Log::setEcho(true);
    }

    std::size_t objectCount() {
        engine_->scene().flushDestroyed();
        std::size_t n = 0;
        engine_->scene().walk([&n](engine::SceneObject&) { ++n; });
        return n;
    }

    // The segments in use form one joined row that spans the view from edge to edge, the
    // current hole fits the view, and at least one hole waits to the right of it.
    void expectCourseCoversTheView(const std::string& when) {
        SCOPED_TRACE(when);
        std::vector<LevelPtr> segs;
        for (const auto* pool : {&levels_->PlayLevels(), &levels_->BtwLevels()})
            for (const auto& l : *pool)
                if (l->IsActive())
                    segs.push_back(l);
        ASSERT_FALSE(segs.empty());
        std::sort(segs.begin(), segs.end(), [](const LevelPtr& a, const LevelPtr& b) {
            return a->GetPos().x < b->GetPos().x;
        });
        for (std::size_t i = 1; i < segs.size(); ++i) {
            const engine::Vec3 a = rightJoin(*segs[i - 1]);
            const engine::Vec3 b = leftJoin(*segs[i]);
            ASSERT_TRUE(std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f)
                << segs[i - 1]->Name() << " | " << segs[i]->Name();
        }
        engine::Camera* cam = engine::Camera::main();
        EXPECT_LE(leftJoin(*segs.front()).x, cam->leftX()) << "ground up to the left edge";
        EXPECT_GE(rightJoin(*segs.back()).x, cam->rightX()) << "ground up to the right edge";

        const LevelPtr& cur = levels_->CurrentLevel();
        ASSERT_TRUE(cur);
        ASSERT_EQ(cur->Type(), Level::LevelTypes::ForPlay);
        EXPECT_TRUE(cur->IsActive());
        const float bottom = cam->transform().position().y - cam->orthographicSize();
        const float top = cam->transform().position().y + cam->orthographicSize();
        EXPECT_GE(cur->ButtomY(), bottom - 1e-4f) << cur->Name();
        EXPECT_LT(cur->TopY(), top) << cur->Name();
        const auto ahead = std::count_if(segs.begin(), segs.end(), [&](const LevelPtr& l) {
            return l->Type() == Level::LevelTypes::ForPlay && l->GetPos().x > cur->GetPos().x;
        });
        EXPECT_GE(ahead, 1) << "a hole ahead of " << cur->Name();
    }

    TempFolder data_{"shapes-data"};
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::HeadlessScreen> screen_;
    Vantry::VantryGame game_;
    std::shared_ptr<LevelsManager> levels_;
    std::shared_ptr<Vantry::CameraCtrl> camera_;
};

TEST_P(CourseScreenShapes, TheCourseCoversTheViewHoleAfterHoleAndOverNewRuns) {
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_GE(cam->visibleWidth(), 19.5f - 1e-3f) << "never less course than the reference";
    EXPECT_GE(cam->orthographicSize(), 5.484375f - 1e-4f) << "never lower than a 16:9 view";
    ASSERT_EQ(levels_->CurrentLevel()->Name(), "Tutorial");
    expectCourseCoversTheView("at start");
    engine_->loop().runFrame(1.0f / 60.0f);

    const std::size_t pooled = objectCount();
    int holesAfterTutorial = 0;
    for (int run = 0; run < 3; ++run) {
        for (int hole = 0; hole < 40; ++hole) {
            levels_->LevelNext();
            // Switched off behind and laid ahead while the camera still frames the last hole,
            // then the camera moves on to the new one.
            expectCourseCoversTheView("run " + std::to_string(run) + ", hole " +
                                      std::to_string(hole) + " done");
            camera_->SetToCurrentLevel();
            expectCourseCoversTheView("run " + std::to_string(run) + ", at hole " +
                                      std::to_string(hole + 1));
            if (levels_->CurrentLevel()->Name() != "Tutorial")
                ++holesAfterTutorial;
            ASSERT_FALSE(HasFailure());
        }
        levels_->RestartNewGame();
        camera_->SetToCurrentLevel();
        expectCourseCoversTheView("new run " + std::to_string(run + 1));
        engine_->loop().runFrame(1.0f / 60.0f);
        ASSERT_EQ(objectCount(), pooled) << "after run " << run;
    }
    EXPECT_GT(holesAfterTutorial, 100);
    for (const std::string& line : engine::Log::errors())
        ADD_FAILURE() << line;
}

// The sky hangs on the camera; on a screen taller than the authored picture it must still
// fill the view, or the clear colour shows as bands above and below it.
TEST_P(CourseScreenShapes, TheSkyCoversTheWholeView) {
    engine_->loop().runFrame(1.0f / 60.0f);
    engine::SceneObject* sky = engine_->scene().findActive("Background");
    ASSERT_NE(sky, nullptr);
    const auto* sprite = sky->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    const engine::Rect b = sprite->worldBounds();
    engine::Camera* cam = engine::Camera::main();
    EXPECT_LE(b.x, cam->leftX());
    EXPECT_GE(b.xMax(), cam->rightX());
    EXPECT_LE(b.y, cam->bottomY());
    EXPECT_GE(b.yMax(), cam->topY());
}

INSTANTIATE_TEST_SUITE_P(Screens, CourseScreenShapes,
                         testing::Values(Screen{640, 640}, Screen{960, 640}, Screen{1280, 720},
                                         Screen{1920, 1080}, Screen{2400, 1080}, Screen{2560, 1080},
                                         Screen{2880, 960}, Screen{3840, 1080}, Screen{5120, 1440},
                                         Screen{2560, 640}, Screen{1080, 2160},
                                         // The extremes the command line takes: a view wider
                                         // than 4:1 is shown in a 4:1 band.
                                         Screen{16384, 64}, Screen{16384, 640},
                                         Screen{16384, 1}, Screen{1, 16384}, Screen{1, 1}),
                         screenName);

// A window widened during play (dragged wider, or put full screen on a wide monitor): the
// camera is fitted again and the course laid out to the new view's edges on the next frame,
// at the start of a run and in the middle of one.
class CourseWidenedWindow : public CourseScreenShapes {};

TEST_P(CourseWidenedWindow, IsCoveredFromEdgeToEdgeOnTheNextFrame) {
    const Screen start = GetParam();
    expectCourseCoversTheView("at start");
    const float startWidth = engine::Camera::main()->visibleWidth();
    {
        engine::HeadlessScreen wide(start.height * 4, start.height, &engine_->resources());
        engine_->loop().runFrame(1.0f / 60.0f);
        ASSERT_GT(engine::Camera::main()->visibleWidth(), startWidth + 10.0f);
        expectCourseCoversTheView("widened on the first hole");
    }
    engine_->loop().runFrame(1.0f / 60.0f);
    EXPECT_NEAR(engine::Camera::main()->visibleWidth(), startWidth, 1e-3f) << "back";
    for (int hole = 0; hole < 5; ++hole) {
        levels_->LevelNext();
        camera_->SetToCurrentLevel();
    }
    expectCourseCoversTheView("five holes on");
    {
        engine::HeadlessScreen wider(start.height * 4 + 321, start.height, &engine_->resources());
        engine_->loop().runFrame(1.0f / 60.0f);
        expectCourseCoversTheView("widened on the sixth hole");
    }
    for (const std::string& line : engine::Log::errors())
        ADD_FAILURE() << line;
}

INSTANTIATE_TEST_SUITE_P(Screens, CourseWidenedWindow,
                         testing::Values(Screen{1920, 1080}, Screen{960, 640}), screenName);

}  // namespace
