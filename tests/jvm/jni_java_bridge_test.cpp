// The JNI bridge in a real JVM: the share and the toast run their call sequences against the
// Android stand-ins, which write each call they get to standin.Calls.
#include <jni.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "game/services/android_services.h"
#include "game/services/android_share.h"
#include "game/services/android_toast.h"
#include "game/services/jni_java_bridge.h"
#include "game/services/share_ctrl.h"
#include "game/services/toast.h"

namespace Vantry {
namespace {

// Starts the JVM at the first call and hands back the same environment afterwards. A failed start
// is remembered as null and not tried again. A JNIEnv belongs to the thread it was made on, so the
// tests must all call this from one thread.
JNIEnv* TheEnv() {
    static JNIEnv* env = [] {
        // Static because the option below keeps only a pointer into this text.
        static std::string classPath = std::string("-Djava.class.path=") + VANTRY_JVM_CLASSES;
        // The second option makes the JVM check the arguments and state of JNI calls, so misuse by
        // the bridge is reported.
        JavaVMOption options[2] = {{classPath.data(), nullptr},
                                   {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_10;
        // Must match the length of the options array. The zeroed args leave ignoreUnrecognized
        // false, so an option the JVM does not know makes the start fail.
        args.nOptions = 2;
        args.options = options;
        JavaVM* vm = nullptr;
        JNIEnv* made = nullptr;
        // Null here becomes a clear failure in SetUp, before a test body can use the environment.
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&made), &args) != JNI_OK)
            return static_cast<JNIEnv*>(nullptr);
        return made;
    }();
    return env;
}

class JniBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(TheEnv(), nullptr) << "the JVM did not start";
        bridge = std::make_shared<JniJavaBridge>(&TheEnv);
        // Has to come after the bridge is made, since the call goes through it. It empties the
        // recorded calls left by the test before.
        CallsStatic("reset", "()V", {});
        engine::Log::clear();
        engine::Log::setEcho(false);
    }
    void TearDown() override {
        engine::Log::setEcho(true);
        // Most JNI functions may not be called while an exception is pending, so one left behind
        // would upset the next test and not the one that caused it.
        EXPECT_FALSE(TheEnv()->ExceptionCheck()) << "a Java exception was left pending";
    }

    std::optional<JavaValue> CallsStatic(const std::string& method, const std::string& sig,
                                         const JavaBridge::Args& args) {
        auto calls = bridge->FindClass("standin.Calls");
        return bridge->CallStatic(*calls, method, sig, args);
    }
    void FailOn(const std::string& name) {
        CallsStatic("failOn", "(Ljava/lang/String;)V", {JavaValue::String(name)});
    }
    // The recorded calls, one on each line, in the order made and with no newline after the last.
    std::string Recorded() { return CallsStatic("dump", "()Ljava/lang/String;", {})->text; }

    // Shared, because the share, the toast and the installed services are each given it too.
    std::shared_ptr<JniJavaBridge> bridge;
};

const std::string kShot = "/data/user/0/com.brenvik.lumenfield/files/screenshot2.png";
const std::string kUri = "content://com.brenvik.lumenfield.fileprovider/shots/screenshot2.png";

TEST_F(JniBridgeTest, ShareSendsThePngAsAContentUriWithReadGrantThroughAChooser) {
    AndroidShare share(bridge);
    // Success returns the path it was given. A failed share returns nullopt, as the throwing cases
    // below show.
    EXPECT_EQ(share.Share("关卡 12 #golf", kShot, "Share"), kShot);
    // The whole text is compared, so adding, dropping or reordering a step fails here. Flag 1 is
    // FLAG_GRANT_READ_URI_PERMISSION, which lets the receiving app open the content URI. The
    // activity started is the chooser, not the bare intent.
    EXPECT_EQ(Recorded(),
              "new Intent()\n"
              "Intent.setAction(android.intent.action.SEND)\n"
              "SDLActivity.getContext()\n"
              "Context.getPackageName()\n"
              "FileProvider.getUriForFile(com.brenvik.lumenfield.fileprovider, " +
                  kShot +
                  ")\n"
                  "Uri.parse(" +
                  kUri +
                  ")\n"
                  "Intent.putExtra(android.intent.extra.STREAM, " +
                  kUri +
                  ")\n"
                  "Intent.setType(image/png)\n"
                  "Intent.putExtra(android.intent.extra.TEXT, 关卡 12 #golf)\n"
                  "Intent.addFlags(1)\n"
                  "Intent.createChooser(intent, Share)\n"
                  "Context.startActivity(chooser of intent)");
    EXPECT_EQ(engine::Log::errorCount(), 0u);
    EXPECT_EQ(bridge->HeldObjects(), 0u) << "every object of the share was released";
}

TEST_F(JniBridgeTest, ToastGoesThroughTheHostServiceOnTheUiThreadAndTheServiceIsMadeOnce) {
    AndroidToast toast(bridge);
    toast.Show("再次按下返回键退出游戏");
    // A second toast from the same object shows what is repeated and what is kept.
    toast.Show("again");
    // The steps each toast goes through before its text is made: the context is asked for again
    // every time, and the toast itself runs in a Runnable on the UI thread. Only the service
    // object is reused.
    const std::string once =
        "SDLActivity.getContext()\n"
        "Context.getApplicationContext()\n"
        "Activity.runOnUiThread(com.brenvik.lumenfield.JniService$1)\n";
    EXPECT_EQ(Recorded(), once + "Toast.makeText(再次按下返回键退出游戏, 0)\nToast.show()\n" +
                              once + "Toast.makeText(again, 0)\nToast.show()");
    EXPECT_EQ(engine::Log::errorCount(), 0u);
    // The one object left is the service, kept for the next toast. A count of 2 would mean that
    // the second Show made another or leaked something.
    EXPECT_EQ(bridge->HeldObjects(), 1u) << "only the service is kept";
}

TEST_F(JniBridgeTest, ServiceIsTheHostClassMadeWithNoArguments) {
    auto cls = bridge->FindClass("com.brenvik.lumenfield.JniService");
    ASSERT_TRUE(cls);
    auto service = bridge->NewObject(*cls, "()V", {});
    ASSERT_TRUE(service && service->kind == JavaValue::Kind::Object);
    // The handle says only that it is some object, so Java is asked for its class, and that class
    // for its name.
    auto type = bridge->Call(*service, "getClass", "()Ljava/lang/Class;", {});
    ASSERT_TRUE(type);
    EXPECT_EQ(bridge->Call(*type, "getName", "()Ljava/lang/String;", {})->text,
              "com.brenvik.lumenfield.JniService");
    EXPECT_EQ(Recorded(), "") << "making the service calls nothing on the platform";
}

TEST_F(JniBridgeTest, AThrowingStepBecomesOneErrorLineAndStopsTheShare) {
    struct Case {
        std::string failing;
        std::string step;
    };
    // The failures fall at different depths: near the start, in the middle, and at the last step,
    // when the most objects are there to be released.
    for (const Case& c :
         {Case{"SDLActivity.getContext", "getContext"},
          Case{"FileProvider.getUriForFile", "getUriForFile"}, Case{"Intent.setType", "setType"},
          Case{"Context.startActivity", "startActivity"}}) {
        SCOPED_TRACE(c.failing);
        CallsStatic("reset", "()V", {});
        FailOn(c.failing);
        engine::Log::clear();
        AndroidShare share(bridge);
        EXPECT_EQ(share.Share("text", kShot, ""), std::nullopt);
        ASSERT_EQ(engine::Log::errorCount(), 1u);
        EXPECT_EQ(engine::Log::errors()[0],
                  "Cannot share the screenshot: the Android step \"" + c.step +
                      "\" failed (java.lang.IllegalStateException: stand-in " + c.failing +
                      " failed)");
        // The bridge must have cleared the exception when it turned it into the error line.
        EXPECT_FALSE(TheEnv()->ExceptionCheck());
        std::string calls = Recorded();
        EXPECT_EQ(calls.substr(calls.rfind('\n') + 1).rfind(c.failing + "(", 0), 0u)
            << "no step after the failing one: " << calls;
        // Giving up halfway must still release what the earlier steps made.
        EXPECT_EQ(bridge->HeldObjects(), 0u);
    }
}

TEST_F(JniBridgeTest, AThrowingToastOnTheUiThreadIsOneErrorLine) {
    FailOn("Toast.show");
    AndroidToast toast(bridge);
    // The throw happens in Toast.show inside the Runnable, but the line names showToast, the step
    // that the bridge itself called and got the exception back from.
    toast.Show("hello");
    ASSERT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_EQ(engine::Log::errors()[0],
              "Cannot show the toast \"hello\": the Android step \"showToast\" failed "
              "(java.lang.IllegalStateException: stand-in Toast.show failed)");
}

// Text crosses as UTF-16: a character beyond U+FFFF (an emoji) is one surrogate pair in Java
// and comes back as the same four bytes; a malformed byte goes as U+FFFD.
TEST_F(JniBridgeTest, TextKeepsEveryCharacterBothWays) {
    // A Java String made by its constructor comes back as an object and not as text, so its length
    // can be asked on the Java side.
    auto stringClass = bridge->FindClass("java.lang.String");
    ASSERT_TRUE(stringClass);
    struct Case {
        std::string sent;
        int javaLength;
        std::string back;
    };
    // Lengths are in UTF-16 units: U+26F3 is 1, the space 1 and U+1F3CC a pair, so 4. In the next
    // case the byte 0xFF becomes one U+FFFD between a and b, so 3. Those literals are split
    // because a following b would be read as part of the hex escape.
    for (const Case& c : {Case{"golf", 4, "golf"}, Case{"关卡 12", 5, "关卡 12"},
                          Case{"\xe2\x9b\xb3 \xf0\x9f\x8f\x8c", 4, "\xe2\x9b\xb3 \xf0\x9f\x8f\x8c"},
                          Case{"a\xff"
                               "b",
                               3,
                               "a\xef\xbf\xbd"
                               "b"},
                          Case{"", 0, ""}}) {
        SCOPED_TRACE(c.sent);
        auto made =
            bridge->NewObject(*stringClass, "(Ljava/lang/String;)V", {JavaValue::String(c.sent)});
        ASSERT_TRUE(made);
        EXPECT_EQ(made->kind, JavaValue::Kind::Object);
        EXPECT_EQ(bridge->Call(*made, "length", "()I", {}), JavaValue::Int(c.javaLength));
        EXPECT_EQ(bridge->Call(*made, "toString", "()Ljava/lang/String;", {}),
                  JavaValue::String(c.back));
        // The bridge holds the object until it is told to let go.
        bridge->Release(*made);
    }
}

TEST_F(JniBridgeTest, MissingClassesMethodsAndFieldsGiveNulloptWithTheJavaError) {
    EXPECT_EQ(bridge->FindClass("com.example.Missing"), std::nullopt);
    EXPECT_NE(bridge->TakeFailure().find("NoClassDefFoundError"), std::string::npos);
    // Taking the failure also clears it, so an old error cannot be mistaken for that of a later
    // call.
    EXPECT_EQ(bridge->TakeFailure(), "") << "a failure is told once";

    auto intent = bridge->FindClass("android.content.Intent");
    ASSERT_TRUE(intent);
    EXPECT_EQ(bridge->GetStaticField(*intent, "NO_SUCH", "I"), std::nullopt);
    EXPECT_NE(bridge->TakeFailure().find("NoSuchFieldError"), std::string::npos);
    // The method exists, but not with this signature. JNI looks up name and descriptor together,
    // so a wrong descriptor counts as a missing method.
    EXPECT_EQ(bridge->CallStatic(*intent, "createChooser", "()V", {}), std::nullopt);
    EXPECT_NE(bridge->TakeFailure().find("NoSuchMethodError"), std::string::npos);
    // A handle that the bridge never gave out yields nullopt too.
    EXPECT_EQ(bridge->Call(JavaValue::Object(9999), "toString", "()Ljava/lang/String;", {}),
              std::nullopt);
    // After all these failures the same bridge still works. An int field comes back as an Int, and
    // the String field below as text, not as an object handle.
    EXPECT_EQ(bridge->GetStaticField(*intent, "FLAG_GRANT_READ_URI_PERMISSION", "I"),
              JavaValue::Int(1));
    EXPECT_EQ(bridge->GetStaticField(*intent, "ACTION_SEND", "Ljava/lang/String;"),
              JavaValue::String("android.intent.action.SEND"));
}

// The activity's own Java, run through the bridge: what a launch passes to the game's main().
TEST_F(JniBridgeTest, OnlyATvLauncherStartTurnsOnTheAttractMode) {
    auto intentClass = bridge->FindClass("android.content.Intent");
    auto activity = bridge->FindClass("com.brenvik.lumenfield.VantryActivity");
    auto arrays = bridge->FindClass("java.util.Arrays");
    ASSERT_TRUE(intentClass && activity && arrays);
    struct Case {
        std::string category;
        std::string arguments;
    };
    for (const Case& c : {Case{"android.intent.category.LEANBACK_LAUNCHER", "[--attract, 30]"},
                          Case{"android.intent.category.LAUNCHER", "[]"}, Case{"", "[]"}}) {
        SCOPED_TRACE(c.category);
        auto launch = bridge->NewObject(*intentClass, "()V", {});
        ASSERT_TRUE(launch);
        // The last case leaves the intent without any category, to show that the activity copes
        // with none.
        if (!c.category.empty())
            bridge->Call(*launch, "addCategory", "(Ljava/lang/String;)Landroid/content/Intent;",
                         {JavaValue::String(c.category)});
        auto args = bridge->CallStatic(*activity, "argumentsFor",
                                       "(Landroid/content/Intent;)[Ljava/lang/String;", {*launch});
        ASSERT_TRUE(args);
        // The arguments are a Java array, which the bridge hands over as an object.
        // Arrays.toString turns it into one text to compare, and a String[] may be passed where
        // Object[] is asked for.
        auto text = bridge->CallStatic(*arrays, "toString",
                                       "([Ljava/lang/Object;)Ljava/lang/String;", {*args});
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text, c.arguments);
    }
}

TEST_F(JniBridgeTest, BackReachesTheGameAsEscapeAndTheDpadCentreAsEnter) {
    auto keyClass = bridge->FindClass("android.view.KeyEvent");
    auto activity = bridge->FindClass("com.brenvik.lumenfield.VantryActivity");
    ASSERT_TRUE(keyClass && activity);
    // Android's own key codes, as android.view.KeyEvent defines them.
    const int kBack = 4, kUp = 19, kCentre = 23, kEnter = 66, kEscape = 111;
    // Pairs of the key pressed and the key the game should see. Back and the pad's centre are
    // translated; Up and Enter must come through unchanged.
    for (auto [pressed, seen] : {std::pair{kBack, kEscape}, std::pair{kCentre, kEnter},
                                 std::pair{kUp, kUp}, std::pair{kEnter, kEnter}}) {
        SCOPED_TRACE(pressed);
        // The first argument is the action, and 0 is ACTION_DOWN.
        auto key =
            bridge->NewObject(*keyClass, "(II)V", {JavaValue::Int(0), JavaValue::Int(pressed)});
        ASSERT_TRUE(key);
        auto game = bridge->CallStatic(*activity, "asGameKey",
                                       "(Landroid/view/KeyEvent;)Landroid/view/KeyEvent;", {*key});
        ASSERT_TRUE(game);
        EXPECT_EQ(bridge->Call(*game, "getKeyCode", "()I", {}), JavaValue::Int(seen));
        // The translated event must still be a key press, so the action is checked as well as the
        // code.
        EXPECT_EQ(bridge->Call(*game, "getAction", "()I", {}), JavaValue::Int(0));
    }
}

// The game's own facades, once the Android forms are installed, reach Java.
TEST_F(JniBridgeTest, InstalledServicesTakeTheGamesToastAndShareToJava) {
    // This changes what the game's facades use throughout the process, not just in this test.
    InstallAndroidServices(bridge);
    Toast::Current().Show("hi");
    ShareCtrl::Target().Share("text", kShot, "");
    // Put back before the checks, so that later tests in this process do not reach Java through
    // this test's bridge.
    Toast::SetCurrent(nullptr);
    ShareCtrl::Reset();
    const std::string calls = Recorded();
    EXPECT_EQ(calls.find("Toast.makeText(hi, 0)\nToast.show()\n"), calls.find("Toast.makeText"));
    // The content URI in the intent shows that the call went through the Android share and its
    // FileProvider step, not just any share target.
    EXPECT_NE(calls.find("Intent.putExtra(android.intent.extra.STREAM, " + kUri + ")"),
              std::string::npos);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

}  // namespace
}  // namespace Vantry
