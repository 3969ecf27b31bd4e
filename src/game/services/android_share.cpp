/*
 * Runs a share as one chain of Java steps over a single JavaSteps, with failure looked at once, at
 * the end. Early results feed later steps: the activity gives the package name, that name gives
 * the provider authority, and the authority with the file gives the URI the intent carries. The
 * caller gets the image path back when the whole chain held, and nullopt otherwise.
 */
#include "game/services/android_share.h"

#include "engine/core/log.h"
#include "game/services/java_steps.h"

namespace Vantry {
namespace {

const std::string kString = "Ljava/lang/String;";
const std::string kIntentReturn = "Landroid/content/Intent;";

}  // namespace

std::optional<std::string> AndroidShare::Share(const std::string& text,
                                               const std::string& imagePath,
                                               const std::string& subject) {
    if (!bridge_) {
        engine::Log::error("Cannot share: there is no Java bridge");
        return std::nullopt;
    }
    JavaSteps s(*bridge_);
    JavaValue intentClass = s.FindClass("android.content.Intent");
    JavaValue intent = s.New(intentClass, "()V", {}, "new Intent");
    // A Java null is an ordinary value to the bridge, not a nullopt, so results that later steps
    // depend on are required by name.
    s.Require(intent, "new Intent");
    JavaValue action = s.Static(intentClass, "ACTION_SEND", kString);
    // The pieces join into "(Ljava/lang/String;)Landroid/content/Intent;"; JNI finds the overload
    // by this exact text, return type included.
    s.Call(intent, "setAction", "(" + kString + ")" + kIntentReturn, {action});

    JavaValue activityClass = s.FindClass(kActivityClass);
    JavaValue activity =
        s.CallStatic(activityClass, "getContext", "()Landroid/content/Context;", {});
    s.Require(activity, "getContext");
    JavaValue package = s.Call(activity, "getPackageName", "()" + kString, {});
    s.Require(package, "getPackageName");

    JavaValue fileClass = s.FindClass("java.io.File");
    JavaValue file =
        s.New(fileClass, "(" + kString + ")V", {JavaValue::String(imagePath)}, "new File");
    JavaValue providerClass = s.FindClass("androidx.core.content.FileProvider");
    // A package "a.b" gives the authority "a.b.fileprovider". It must match the provider the host
    // declares, and the file must lie under a folder that provider serves, or getUriForFile
    // throws.
    JavaValue uri =
        s.CallStatic(providerClass, "getUriForFile",
                     "(Landroid/content/Context;" + kString + "Ljava/io/File;)Landroid/net/Uri;",
                     {activity, JavaValue::String(package.text + kProviderSuffix), file});
    s.Require(uri, "getUriForFile");

    JavaValue extraStream = s.Static(intentClass, "EXTRA_STREAM", kString);
    // The signature names the declared parameter type, Parcelable, although the value is a Uri;
    // naming Uri here would find no method.
    s.Call(intent, "putExtra", "(" + kString + "Landroid/os/Parcelable;)" + kIntentReturn,
           {extraStream, uri});
    s.Call(intent, "setType", "(" + kString + ")" + kIntentReturn,
           {JavaValue::String("image/png")});
    JavaValue extraText = s.Static(intentClass, "EXTRA_TEXT", kString);
    s.Call(intent, "putExtra", "(" + kString + kString + ")" + kIntentReturn,
           {extraText, JavaValue::String(text)});
    JavaValue grantRead = s.Static(intentClass, "FLAG_GRANT_READ_URI_PERMISSION", "I");
    s.Call(intent, "addFlags", "(I)" + kIntentReturn, {grantRead});

    // The chooser carries the read grant over to the app the player picks.
    JavaValue chooser =
        s.CallStatic(intentClass, "createChooser",
                     "(Landroid/content/Intent;Ljava/lang/CharSequence;)" + kIntentReturn,
                     {intent, JavaValue::String(subject)});
    s.Require(chooser, "createChooser");
    s.Call(activity, "startActivity", "(Landroid/content/Intent;)V", {chooser});

    // Success means startActivity was accepted; it does not tell whether the player picked an app
    // or sent anything.
    if (s.failed()) {
        engine::Log::error("Cannot share the screenshot: the Android step \"" + s.failedStep() +
                           "\" failed" + s.why());
        return std::nullopt;
    }
    return imagePath;
}

}  // namespace Vantry
