// The toast: Android's call sequence through the host's service class exactly as the Java
// bridge is asked for it, and the desktop banner: up for about two seconds, sized for the
// screen, and telling where a shared picture went.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/headless_screen.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/flow/vantry_game.h"
#include "game/menus/toast_overlay.h"
#include "game/services/android_toast.h"
#include "game/services/pictures_share.h"
#include "game/services/recording_java_bridge.h"
#include "game_fixture.h"
#include "temp_folder.h"

namespace {

using namespace Vantry;
using engine::Log;

// The bridge writes each call as one line and numbers the handles it returns, so comparing the
// whole transcript fixes the order of the calls and also which handle feeds which later call.
TEST(AndroidToastTest, ShowsThroughTheHostServiceOnTheUiThreadAndMakesTheServiceOnce) {
    auto bridge = std::make_shared<RecordingJavaBridge>();
    AndroidToast toast(bridge);
    toast.Show("再次按下返回键退出游戏");
    const std::vector<std::string> first = {
        "class com.brenvik.lumenfield.JniService -> #1",
        "new #1()V() -> #2",
        "class org.libsdl.app.SDLActivity -> #3",
        "static-call #3.getContext()Landroid/content/Context;() -> #4",
        "call #4.getApplicationContext()Landroid/content/Context;() -> #5",
        "class android.widget.Toast -> #6",
        "static #6.LENGTH_SHORT:I -> 0",
        "call #2.showToast(Landroid/app/Activity;Landroid/content/Context;"
        "Ljava/lang/CharSequence;I)V(#4, #5, \"再次按下返回键退出游戏\", 0) -> null",
    };
    EXPECT_EQ(bridge->Calls(), first);

    toast.Show("again");
    // Calls() keeps growing, so the second toast's part is what follows the first eight entries.
    const std::vector<std::string> second(bridge->Calls().begin() + first.size(),
                                          bridge->Calls().end());
    // Handles go on from #6: the activity, context and toast classes are looked up again as #7 to
    // #10, while the last call still goes to #2, with no second "new" line.
    const std::vector<std::string> expected = {
        "class org.libsdl.app.SDLActivity -> #7",
        "static-call #7.getContext()Landroid/content/Context;() -> #8",
        "call #8.getApplicationContext()Landroid/content/Context;() -> #9",
        "class android.widget.Toast -> #10",
        "static #10.LENGTH_SHORT:I -> 0",
        "call #2.showToast(Landroid/app/Activity;Landroid/content/Context;"
        "Ljava/lang/CharSequence;I)V(#8, #9, \"again\", 0) -> null",
    };
    EXPECT_EQ(second, expected) << "the service made for the first toast serves the next";
}

// The three names fail at different depths: the service's own class, a call midway, and the last
// read before showToast. One error each time means the failed step stops the sequence instead of
// letting later steps report too.
TEST(AndroidToastTest, AFailingStepIsOneErrorLineAndNoToast) {
    Log::setEcho(false);
    for (const char* failing :
         {"com.brenvik.lumenfield.JniService", "getApplicationContext", "LENGTH_SHORT"}) {
        Log::clear();
        auto bridge = std::make_shared<RecordingJavaBridge>();
        // Set before the toast is made, so the failure applies wherever the toast does its
        // lookups, in its constructor or in Show.
        bridge->failing.insert(failing);
        AndroidToast toast(bridge);
        toast.Show("text");
        // Must stop the test here, since the next line reads the first error and there may be
        // none.
        ASSERT_EQ(Log::errorCount(), 1u) << failing;
        EXPECT_NE(Log::errors()[0].find(failing), std::string::npos) << Log::errors()[0];
        for (const std::string& call : bridge->Calls())
            EXPECT_EQ(call.find("showToast"), std::string::npos) << failing << ": " << call;
    }
    Log::clear();
    Log::setEcho(true);
}

class ToastOverlayTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        toast_ = std::make_shared<ToastOverlay>(Borrowed(engine().scene()));
        toast_->Initialize();
        // Both stage functions look up their target when a frame runs, so frames may run only
        // while toast_ is set, between SetUp and TearDown.
        engine().loop().stages().ticks = [this] { toast_->Tick(); };
        // Drawing lays the text out in lines.
        engine().loop().stages().draw = [this] { engine().draw(); };
    }
    // Undoes SetUp in reverse: the overlay goes while the engine's scene it was given still
    // exists, and the fixture goes last.
    void TearDown() override {
        toast_->Dispose();
        toast_.reset();
        GameFixture::TearDown();
    }
    // Relies on the text being the banner's first child; another child put before it would break
    // each test that reads the text.
    const engine::UiText& text() const {
        return *toast_->Banner()->child(0)->getComponent<engine::UiText>();
    }
    std::shared_ptr<ToastOverlay> toast_;
};

// The checks close in on the two seconds from both sides: at 60 frames a second, 1 + 116 = 117
// frames is still short of 120, and 4 more make 121, just past it.
TEST_F(ToastOverlayTest, IsTheCurrentToastAndStaysUpForTwoSeconds) {
    ASSERT_EQ(&Toast::Current(), toast_.get());
    EXPECT_FALSE(toast_->Banner()->activeInHierarchy());
    Toast::Current().Show("hello");
    runFrames(1);
    EXPECT_EQ(toast_->ShownText(), "hello");
    EXPECT_TRUE(toast_->Banner()->activeInHierarchy());
    runFrames(116);  // 1.95 s in all
    EXPECT_EQ(toast_->ShownText(), "hello");
    runFrames(4);  // 2.02 s
    EXPECT_EQ(toast_->ShownText(), "");
    EXPECT_FALSE(toast_->Banner()->activeInHierarchy());
}

// Had the second toast kept the first one's clock, it would be gone by frame 120, well before the
// check at frame 180.
TEST_F(ToastOverlayTest, ANewToastReplacesTheOneUpAndStartsItsTimeAgain) {
    toast_->Show("first");
    runFrames(90);
    toast_->Show("second");
    runFrames(90);  // 3 s after the first, 1.5 s after the second
    EXPECT_EQ(toast_->ShownText(), "second");
    // 90 + 31 = 121 frames since the second toast, one more than its two seconds.
    runFrames(31);
    EXPECT_EQ(toast_->ShownText(), "");
}

// The two screens 1080 high share one range of text sizes although their widths differ, so extra
// width alone must not push the text out of it.
TEST_F(ToastOverlayTest, IsReadableOnATvAndModestOnASmallScreen) {
    struct Case {
        int width, height;
        float minTextPixels, maxTextPixels;
    };
    for (const Case& c :
         {Case{960, 640, 24, 32}, Case{1920, 1080, 44, 56}, Case{2400, 1080, 44, 56}}) {
        // Render devices stack: this one is current until it goes at the end of the case.
        engine::HeadlessScreen screen(c.width, c.height, &engine().resources());
        // Shown only after the new screen is in place; the one frame then lays the banner out for
        // that size before it is measured.
        toast_->Show("再次按下返回键退出游戏");
        runFrames(1);
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const engine::Rect banner = toast_->Banner()->getComponent<engine::UiRect>()->screenRect();
        // The font size is in canvas units, so the scale turns it into pixels: size 24 at scale 2
        // would be 48, inside 44 to 56.
        const float textPixels =
            static_cast<float>(text().fontSize()) *
            toast_->Banner()->getComponent<engine::UiRect>()->layout().canvasScale;
        EXPECT_GE(textPixels, c.minTextPixels) << size;
        EXPECT_LE(textPixels, c.maxTextPixels) << size;
        // On the screen, in its lower part, centred, and well short of its width.
        EXPECT_GE(banner.x, 0.0f) << size;
        EXPECT_LE(banner.xMax(), static_cast<float>(c.width)) << size;
        EXPECT_NEAR(banner.x + banner.width / 2, c.width / 2.0f, 1.0f) << size;
        // Screen y grows downwards, so the banner's top must lie in the lowest quarter: from 480
        // on a screen 640 high, from 810 on one 1080 high.
        EXPECT_GE(banner.y, c.height * 0.75f) << size;
        EXPECT_LE(banner.yMax(), static_cast<float>(c.height)) << size;
        EXPECT_LE(banner.width, c.width * 0.5f) << size;
        EXPECT_EQ(text().laidOutText(), "再次按下返回键退出游戏")
            << size << ": the hint fits one line";
    }
}

TEST_F(ToastOverlayTest, ALongTextTakesTheLargerBannerInTwoLines) {
    toast_->Show("再次按下返回键退出游戏");
    runFrames(1);
    const float shortWidth = toast_->Banner()->getComponent<engine::UiRect>()->screenRect().width;
    toast_->Show(PicturesShare::kToastPrefix + "~/Pictures/Vantry Golf/vantry-golf-0001.png");
    runFrames(1);
    const engine::Rect large = toast_->Banner()->getComponent<engine::UiRect>()->screenRect();
    EXPECT_GT(large.width, shortWidth);
    EXPECT_LE(large.xMax(), 960.0f);
    const std::string& lines = text().laidOutText();
    // The laid-out text carries a newline at each break, so exactly one means two lines.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
}

TEST_F(ToastOverlayTest, PressesGoThroughItToTheButtonBeneath) {
    // A button of the menus' canvas right where the toast's banner shows.
    auto menus = engine().scene().createObject("Menus");
    menus->addComponent<engine::Canvas>();
    auto under = engine().scene().createObject("Under", menus.get());
    auto rect = under->addComponent<engine::UiRect>();
    rect->setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect->setAnchoredPosition({0.0f, 61.0f});
    rect->setSizeDelta({200.0f, 80.0f});
    under->addComponent<engine::UiImage>();
    auto button = under->addComponent<engine::UiButton>();
    int clicks = 0;
    button->onClick.add(this, 0, [&clicks] { ++clicks; });

    toast_->Show("再次按下返回键退出游戏");
    runFrames(1);
    const engine::Rect banner = toast_->Banner()->getComponent<engine::UiRect>()->screenRect();
    const engine::Vec2 centre{banner.x + banner.width / 2, banner.y + banner.height / 2};
    // Without this overlap a missing click would say nothing about whether the toast blocks
    // presses.
    ASSERT_TRUE(rect->containsScreenPoint(centre));
    // Press and release go to separate frames, each opened by beginFrame before its input, so the
    // button gets a whole click at one point.
    engine::Input::beginFrame();
    engine::Input::movePointer(centre);
    engine::Input::pressPointer();
    engine().loop().runFrame(1.0f / 60.0f);
    engine::Input::beginFrame();
    engine::Input::releasePointer();
    engine().loop().runFrame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1) << "the toast only tells; it takes no press";
}

// Sets HOME for one test and puts the old value back.
class ScopedHome {
  public:
    explicit ScopedHome(const std::string& home) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("HOME"))
            old_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() { ::setenv("HOME", old_.c_str(), 1); }

  private:
    std::string old_;
};

// Keeps every message in order, so a test can tell one toast from none or several.
class RecordedToast final : public Toast {
  public:
    void Show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

TEST(PicturesShareToastTest, SaysWhereThePictureWentWithTheHomeFolderAsATilde) {
    Log::setEcho(false);
    TempFolder folder("share-toast");
    // The content is no complete image, so the share has to succeed without decoding it.
    folder.write("shot.png", "\x89PNG bytes");
    auto toast = std::make_shared<RecordedToast>();
    Toast::SetCurrent(toast);
    struct Case {
        std::string home;
        std::string expected;
    };
    const std::string pictures = (folder.path() / "Pictures").string();
    // The cases are HOME as the exact parent, the same with a trailing slash, an unrelated folder,
    // and one whose name merely begins with the parent's path; the last two must give the full
    // path. The file numbers run on from 0001 to 0004 because the cases share one pictures folder,
    // though each makes its own PicturesShare.
    for (const Case& c :
         {Case{folder.path().string(), "~/Pictures/Vantry Golf/vantry-golf-0001.png"},
          Case{folder.path().string() + "/", "~/Pictures/Vantry Golf/vantry-golf-0002.png"},
          Case{"/elsewhere", pictures + "/Vantry Golf/vantry-golf-0003.png"},
          Case{folder.path().string() + "-other",
               pictures + "/Vantry Golf/vantry-golf-0004.png"}}) {
        ScopedHome home(c.home);
        toast->shown.clear();
        PicturesShare target(folder.path() / "Pictures");
        ASSERT_TRUE(target.Share("words", (folder.path() / "shot.png").string(), ""));
        EXPECT_EQ(toast->shown, std::vector<std::string>{"已分享到 " + c.expected})
            << "HOME=" << c.home;
    }
    // Drops the last case's message, which would otherwise fail the emptiness check below.
    toast->shown.clear();
    PicturesShare nowhere(folder.path() / "shot.png");  // a file where the folder would go
    EXPECT_FALSE(nowhere.Share("words", (folder.path() / "shot.png").string(), ""));
    EXPECT_TRUE(toast->shown.empty()) << "a share that did not go says so in the log only";
    // The current toast is shared by all tests in the process, so the recorder is taken out before
    // the next one runs.
    Toast::SetCurrent(nullptr);
    Log::clear();
    Log::setEcho(true);
}

}  // namespace
