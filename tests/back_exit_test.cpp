// The press-back-twice exit: the window a first request opens, what a second one does inside
// it, at its edge and after it, and the toast each first request shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/flow/app_exit.h"
#include "game/services/back_exit.h"
#include "game/services/toast.h"

namespace {

using namespace Vantry;

class RecordedToast final : public Toast {
  public:
    void Show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

class BackExitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        Toast::SetCurrent(toast_);
    }
    void TearDown() override {
        Toast::SetCurrent(nullptr);
        engine::Log::setEcho(true);
    }
    std::shared_ptr<RecordedToast> toast_ = std::make_shared<RecordedToast>();
    int quits_ = 0;
    BackExit exit_{std::make_shared<AppExit>([this] { ++quits_; })};
};

TEST_F(BackExitTest, ASecondRequestQuitsOnlyWhileTheWindowIsOpen) {
    // Steps of half a second add up exactly, so the edge is exactly readyTime (5 s).
    struct Case {
        int halfSecondsBetween;
        bool quits;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{9, true}, Case{10, true},
                          Case{11, false}, Case{12, false}, Case{40, false}}) {
        BackExit exit(std::make_shared<AppExit>([this] { ++quits_; }));
        quits_ = 0;
        toast_->shown.clear();
        exit.ExitGame();
        for (int i = 0; i < c.halfSecondsBetween; ++i)
            exit.Update(0.5f);
        exit.ExitGame();
        const std::string label = std::to_string(c.halfSecondsBetween * 0.5) + " s later";
        EXPECT_EQ(quits_, c.quits ? 1 : 0) << label;
        // A request that does not quit is a first one again: it shows the toast again.
        EXPECT_EQ(toast_->shown.size(), c.quits ? 1u : 2u) << label;
    }
}

TEST_F(BackExitTest, TheFirstRequestShowsTheHintAndALapsedOneStartsAFreshWindow) {
    exit_.ExitGame();
    ASSERT_EQ(toast_->shown, std::vector<std::string>{"再次按下返回键退出游戏"});
    for (int i = 0; i < 6 * 60; ++i)  // six seconds of frames
        exit_.Update(1.0f / 60.0f);
    EXPECT_FALSE(exit_.IsExit());
    exit_.ExitGame();
    EXPECT_EQ(quits_, 0);
    EXPECT_EQ(toast_->shown.size(), 2u);
    for (int i = 0; i < 4 * 60; ++i)
        exit_.Update(1.0f / 60.0f);
    exit_.ExitGame();
    EXPECT_EQ(quits_, 1) << "the fresh window is a whole five seconds";
}

TEST_F(BackExitTest, CancellingClearsThePendingRequest) {
    exit_.ExitGame();
    exit_.Update(1.0f);
    exit_.Cancel();
    exit_.ExitGame();
    EXPECT_EQ(quits_, 0);
    EXPECT_EQ(toast_->shown.size(), 2u);
}

TEST_F(BackExitTest, ALongerReadyTimeKeepsTheWindowOpenLonger) {
    exit_.readyTime = 8.0f;
    exit_.ExitGame();
    for (int i = 0; i < 14; ++i)
        exit_.Update(0.5f);
    exit_.ExitGame();
    EXPECT_EQ(quits_, 1);
}

}  // namespace
