// Sharing: the message, the screenshot taken after the frame is drawn into the one file in the
// data folder, the desktop copy into the pictures folder with its numbering and text, and the
// Android intent sequence exactly as the Java bridge is asked for it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/screenshot.h"
#include "engine/scene/scene_object.h"
#include "game/flow/async_processor.h"
#include "game/flow/vantry_game.h"
#include "game/services/android_share.h"
#include "game/services/pictures_share.h"
#include "game/services/recording_java_bridge.h"
#include "game/services/service_log.h"
#include "game/services/share_ctrl.h"
#include "game/services/share_settings.h"
#include "game_fixture.h"
#include "temp_folder.h"

namespace {

using namespace Vantry;
using engine::Log;
namespace fs = std::filesystem;

// The number stands second, after the first text. Empty parts are not skipped, so each message
// keeps its three separating spaces: with only "B" and -3 the result still starts and ends with a
// space.
TEST(ShareSettingsTest, TheMessageJoinsItsFourPartsWithSingleSpaces) {
    EXPECT_EQ(ShareSettings::Settings("A", "B", "C").GetMessage(12), "A 12 B C");
    EXPECT_EQ(ShareSettings::Settings("", "B", "").GetMessage(-3), " -3 B ");
    EXPECT_EQ(ShareSettings::Settings().GetMessage(0), " 0  ");
}

// Each test gets its own temporary folder with one source picture in it. The log is shared by the
// whole process, so it is cleared around each test; that is what lets the tests compare exact
// error counts.
class PicturesShareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // These bytes are no decodable picture. The tests compare them one for one, so the share
        // has to copy the file as it is. The hex escape ends at the P, which is not a hex digit.
        folder_.write("shot.png", "\x89PNG picture bytes");
    }
    void TearDown() override {
        Log::clear();
        Log::setEcho(true);
    }
    fs::path shared() const { return folder_ / "Pictures" / "Vantry Golf"; }
    // Builds a new target for each call, so nothing can be remembered between two shares: the next
    // number has to come from the files already in the folder.
    std::optional<std::string> share(const std::string& text) {
        PicturesShare target(folder_ / "Pictures");
        return target.Share(text, (folder_ / "shot.png").string(), "");
    }

    TempFolder folder_{"pictures"};
};

TEST_F(PicturesShareTest, CopiesThePictureWithItsTextUnderTheNextNumber) {
    std::optional<std::string> first = share("first words");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (shared() / "vantry-golf-0001.png").string());
    EXPECT_EQ(TempFolder::read(shared() / "vantry-golf-0001.png"), "\x89PNG picture bytes");
    // The text goes into a file with the same number as its picture, closed by a newline the
    // caller did not pass.
    EXPECT_EQ(TempFolder::read(shared() / "vantry-golf-0001.txt"), "first words\n");
    EXPECT_TRUE(Log::contains(*first, engine::LogLevel::Info));

    std::optional<std::string> second = share("second");
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (shared() / "vantry-golf-0002.png").string());
    // The second share must leave the first pair alone; its own words belong in the file numbered
    // 0002.
    EXPECT_EQ(TempFolder::read(shared() / "vantry-golf-0001.txt"), "first words\n");
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(PicturesShareTest, NumbersGoPastEveryFileAlreadyThereAndOverwriteNone) {
    folder_.write("Pictures/Vantry Golf/vantry-golf-0003.png", "kept 3");
    // A text without a picture still occupies its number. The highest number in use is therefore 7
    // and the next share gets 8, not the 4 that would follow the last picture.
    folder_.write("Pictures/Vantry Golf/vantry-golf-0007.txt", "kept 7");
    // Names that are not ours do not count.
    folder_.write("Pictures/Vantry Golf/vantry-golf-0050.jpg", "other");
    // Digits followed by a letter are not a number here; reading just the leading 12 would make
    // the next share 13.
    folder_.write("Pictures/Vantry Golf/vantry-golf-12x.png", "other");
    // Ten digits are too many to count; if they did, the next number would be 1234567891.
    folder_.write("Pictures/Vantry Golf/vantry-golf-1234567890.png", "other");
    folder_.write("Pictures/Vantry Golf/holiday-0099.png", "other");

    std::optional<std::string> made = share("words");
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, (shared() / "vantry-golf-0008.png").string());
    EXPECT_EQ(TempFolder::read(shared() / "vantry-golf-0003.png"), "kept 3");
    EXPECT_EQ(TempFolder::read(shared() / "vantry-golf-0007.txt"), "kept 7");
    // The gap at 7 is not filled, because a new picture there would be paired with the old text.
    EXPECT_FALSE(fs::exists(shared() / "vantry-golf-0007.png"));
}

TEST_F(PicturesShareTest, APicturesFolderThatCannotBeMadeIsOneErrorLine) {
    // A plain file takes the name of the folder, so no directory can be created at or below it.
    folder_.write("Pictures", "a file, not a folder");
    EXPECT_FALSE(share("words"));
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::errors()[0].find("Cannot share the screenshot"), std::string::npos);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    // A null value unsets the variable, which is a different case from setting it to an empty
    // string. The old value is copied into a string at once, because the pointer from getenv may
    // not survive the setenv below.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set before, so that the destructor unsets it again instead
    // of leaving an empty value behind.
    std::optional<std::string> old_;
};

TEST(PicturesFolderTest, TakesAnAbsoluteXdgPicturesDirElseHomePictures) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A relative or empty XDG_PICTURES_DIR counts as unset and falls back to HOME plus Pictures.
    // When HOME is missing or relative too, the result is an empty path.
    for (const Case& c :
         {Case{"/srv/pics", "/home/p", "/srv/pics"},
          Case{"relative/pics", "/home/p", "/home/p/Pictures"},
          Case{"", "/home/p", "/home/p/Pictures"}, Case{nullptr, "/home/p", "/home/p/Pictures"},
          Case{nullptr, "not/absolute", ""}, Case{nullptr, nullptr, ""}}) {
        // Both guards end with the loop body, so each case starts from the real environment and
        // not from the values of the case before.
        ScopedEnv xdg("XDG_PICTURES_DIR", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(PicturesShare::PicturesFolderFromEnvironment(), fs::path(c.expected))
            << "XDG_PICTURES_DIR=" << (c.xdg ? c.xdg : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

TEST(AndroidShareTest, BuildsTheShareIntentWithAContentUriAndAReadGrant) {
    auto bridge = std::make_shared<RecordingJavaBridge>();
    AndroidShare target(bridge);
    std::optional<std::string> went =
        target.Share("I got to 12", "/data/user/0/com.vantry.golf/files/screenshot2.png", "");
    ASSERT_TRUE(went);

    // Each object the bridge hands out takes the next # number, while strings and integers appear
    // by value and take none. The setters return handles such as #3 and #10, but the later calls
    // still go to the intent #2. The provider authority is the package name the context returned
    // plus ".fileprovider".
    const std::vector<std::string> expected = {
        "class android.content.Intent -> #1",
        "new #1()V() -> #2",
        "static #1.ACTION_SEND:Ljava/lang/String; -> \"android.intent.action.SEND\"",
        "call #2.setAction(Ljava/lang/String;)Landroid/content/Intent;"
        "(\"android.intent.action.SEND\") -> #3",
        "class org.libsdl.app.SDLActivity -> #4",
        "static-call #4.getContext()Landroid/content/Context;() -> #5",
        "call #5.getPackageName()Ljava/lang/String;() -> \"com.vantry.golf\"",
        "class java.io.File -> #6",
        "new #6(Ljava/lang/String;)V(\"/data/user/0/com.vantry.golf/files/screenshot2.png\") "
        "-> #7",
        "class androidx.core.content.FileProvider -> #8",
        "static-call #8.getUriForFile(Landroid/content/Context;Ljava/lang/String;Ljava/io/"
        "File;)Landroid/net/Uri;(#5, \"com.vantry.golf.fileprovider\", #7) -> #9",
        "static #1.EXTRA_STREAM:Ljava/lang/String; -> \"android.intent.extra.STREAM\"",
        "call #2.putExtra(Ljava/lang/String;Landroid/os/Parcelable;)Landroid/content/Intent;"
        "(\"android.intent.extra.STREAM\", #9) -> #10",
        "call #2.setType(Ljava/lang/String;)Landroid/content/Intent;(\"image/png\") -> #11",
        "static #1.EXTRA_TEXT:Ljava/lang/String; -> \"android.intent.extra.TEXT\"",
        "call #2.putExtra(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;"
        "(\"android.intent.extra.TEXT\", \"I got to 12\") -> #12",
        "static #1.FLAG_GRANT_READ_URI_PERMISSION:I -> 1",
        "call #2.addFlags(I)Landroid/content/Intent;(1) -> #13",
        "static-call #1.createChooser(Landroid/content/Intent;Ljava/lang/CharSequence;)"
        "Landroid/content/Intent;(#2, \"\") -> #14",
        "call #5.startActivity(Landroid/content/Intent;)V(#14) -> null",
    };
    EXPECT_EQ(bridge->Calls(), expected);
    for (const std::string& call : bridge->Calls())
        EXPECT_EQ(call.find("file://"), std::string::npos) << call;
}

TEST(AndroidShareTest, AFailingStepStopsTheShareWithOneErrorLine) {
    Log::setEcho(false);
    Log::clear();
    auto bridge = std::make_shared<RecordingJavaBridge>();
    // From here on the lookup of this class fails, which is in the middle of the sequence: the
    // intent and the File already exist, but nothing has been started.
    bridge->failing.insert("androidx.core.content.FileProvider");
    AndroidShare target(bridge);
    EXPECT_FALSE(target.Share("text", "/files/screenshot2.png", ""));
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::errors()[0].find("androidx.core.content.FileProvider"), std::string::npos);
    ASSERT_FALSE(bridge->Calls().empty());
    // The failed lookup is the last call recorded, so no chooser is opened with a half-built
    // intent.
    EXPECT_EQ(bridge->Calls().back(), "class androidx.core.content.FileProvider -> fails");
    Log::clear();
    Log::setEcho(true);
}

// The whole sequence the game-over screen runs: screenshot, a frame later the share.
class ShareCtrlTest : public GameFixture {
  protected:
    // The base fixture comes first because the engine is used below. ShareCtrl and ServiceLog keep
    // static state, so both are reset before the target is set; otherwise a path or a share from
    // an earlier test would show up here.
    void SetUp() override {
        GameFixture::SetUp();
        Log::setEcho(false);
        ServiceLog::Reset();
        ShareCtrl::Reset();
        engine::setDataFolder(folder_ / "data");
        fs::create_directories(folder_ / "data");
        ShareCtrl::SetTarget(std::make_shared<PicturesShare>(folder_ / "Pictures"));
        engine::setScreenshotHandler([this](const std::string& path) {
            // Recorded before the failure check, so a refused screenshot is noted as well.
            shotFrames_.push_back(frameDrawn_);
            if (failShots_)
                return false;
            // The handler receives a full path, while the temporary folder writes relative to
            // itself, so the path is cut down to data/screenshot2.png. The frame number in the
            // content tells later which screenshot a copy came from.
            folder_.write(fs::path(path).lexically_relative(folder_.path()).string(),
                          "\x89PNG frame " + std::to_string(frameDrawn_));
            return true;
        });
        // Drawing is replaced by a counter, which makes the order of drawing and screenshot
        // visible without any real picture.
        engine().loop().stages().draw = [this] { ++frameDrawn_; };
        auto holder = engine().scene().createObject("CompositionRoot");
        async_ = holder->addComponent<AsyncProcessor>();
        async_->routines = Vantry::Borrowed(engine().routines());
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        engine::setScreenshotHandler({});
        engine::setDataFolder({});
        ShareCtrl::Reset();
        ServiceLog::Reset();
        // The component is let go before the base fixture takes the engine down.
        async_.reset();
        Log::setEcho(true);
        GameFixture::TearDown();
    }
    fs::path screenshot() const { return folder_ / "data" / "screenshot2.png"; }

    TempFolder folder_{"share"};
    std::shared_ptr<AsyncProcessor> async_;
    std::vector<int> shotFrames_;
    int frameDrawn_ = 0;
    bool failShots_ = false;
};

TEST_F(ShareCtrlTest, TheScreenshotIsTakenAfterDrawingAndTheSameFileServesEveryShare) {
    EXPECT_TRUE(ShareCtrl::ScreenShotPath().empty());
    ShareCtrl::MakeScreenShot(*async_);
    EXPECT_EQ(ShareCtrl::ScreenShotPath(), screenshot().string());
    EXPECT_FALSE(fs::exists(screenshot())) << "taken later, not at once";
    runFrames(1);
    // A screenshot taken before the draw stage would have recorded 0 here.
    EXPECT_EQ(shotFrames_, std::vector<int>{1}) << "after the frame was drawn";
    ASSERT_TRUE(fs::exists(screenshot()));

    ShareCtrl::ShareScreenshotWithText("level 12", "https://store");
    ShareCtrl::MakeScreenShot(*async_);
    runFrames(1);
    EXPECT_EQ(TempFolder::read(screenshot()), "\x89PNG frame 2") << "the same file, replaced";
    ShareCtrl::ShareScreenshotWithText("level 13", "https://store");

    const auto& shares = ServiceLog::Instance().shares;
    ASSERT_EQ(shares.size(), 2u);
    const fs::path pictures = folder_ / "Pictures" / "Vantry Golf";
    EXPECT_EQ(shares[0].path, (pictures / "vantry-golf-0001.png").string());
    EXPECT_EQ(shares[0].text, "level 12");
    EXPECT_EQ(shares[1].path, (pictures / "vantry-golf-0002.png").string());
    // The first copy still holds frame 1 although its source was replaced by frame 2, so a share
    // is a copy and not a reference to the one screenshot file.
    EXPECT_EQ(TempFolder::read(pictures / "vantry-golf-0001.png"), "\x89PNG frame 1");
    EXPECT_EQ(TempFolder::read(pictures / "vantry-golf-0002.png"), "\x89PNG frame 2");
    EXPECT_EQ(Log::errorCount(), 0u) << ::testing::PrintToString(Log::errors());
}

TEST_F(ShareCtrlTest, AScreenshotThatFailedIsNotSharedInsteadOfAnOldOne) {
    ShareCtrl::MakeScreenShot(*async_);
    runFrames(1);
    ShareCtrl::ShareScreenshotWithText("first", "");
    ASSERT_EQ(ServiceLog::Instance().shares.size(), 1u);

    // The file from the first screenshot is still on disk, so checking that it exists would not be
    // enough to refuse the next share.
    failShots_ = true;
    ShareCtrl::MakeScreenShot(*async_);
    runFrames(1);
    // Drops whatever the failed screenshot logged, so the single error counted below comes from
    // the share itself.
    Log::clear();
    ShareCtrl::ShareScreenshotWithText("second", "");
    EXPECT_EQ(ServiceLog::Instance().shares.size(), 1u);
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::errors()[0].find("screenshot was not taken"), std::string::npos);
}

TEST_F(ShareCtrlTest, SharingAMissingPictureIsOneErrorLine) {
    ShareCtrl::Share("text", (folder_ / "nothing.png").string(), "", "");
    // SetUp has reset ShareCtrl, so there is no screenshot to share yet. This call and the one
    // above add one error line each, which makes two.
    ShareCtrl::ShareScreenshotWithText("before any screenshot", "");
    EXPECT_EQ(Log::errorCount(), 2u);
    EXPECT_TRUE(ServiceLog::Instance().shares.empty());
    // Both shares are refused before the target creates its folder.
    EXPECT_FALSE(fs::exists(folder_ / "Pictures"));
}

}  // namespace
