/*
 * Shows a toast by calling the host's service object with a freshly fetched activity and context.
 * The service object is created on the first successful attempt and reused through service_, while
 * the other Java values are looked up again for each toast. A failure at any step ends in one
 * error line.
 */
#include "game/services/android_toast.h"

#include "engine/core/log.h"
#include "game/services/java_steps.h"

namespace Vantry {
namespace {

const std::string kContext = "Landroid/content/Context;";

}  // namespace

void AndroidToast::Show(const std::string& text) {
    if (!bridge_) {
        engine::Log::error("Cannot show the toast \"" + text + "\": there is no Java bridge");
        return;
    }
    JavaSteps s(*bridge_);
    if (!service_) {
        JavaValue serviceClass = s.FindClass(kServiceClass);
        JavaValue service = s.New(serviceClass, "()V", {}, "new " + kServiceClass);
        s.Require(service, "new " + kServiceClass);
        // Stored only on success, so a failed attempt leaves service_ empty and the next toast
        // tries again. Keep is needed because service_ holds the handle after this JavaSteps is
        // gone.
        if (!s.failed()) {
            service_ = service;
            s.Keep(service);
        }
    }
    JavaValue activityClass = s.FindClass(kActivityClass);
    JavaValue activity = s.CallStatic(activityClass, "getContext", "()" + kContext, {});
    s.Require(activity, "getContext");
    JavaValue context = s.Call(activity, "getApplicationContext", "()" + kContext, {});
    s.Require(context, "getApplicationContext");
    JavaValue toastClass = s.FindClass("android.widget.Toast");
    JavaValue length = s.Static(toastClass, "LENGTH_SHORT", "I");
    // Without this check, a failed creation would leave service_ empty and dereferencing it would
    // be undefined.
    if (!s.failed())
        s.Call(*service_, "showToast",
               "(Landroid/app/Activity;" + kContext + "Ljava/lang/CharSequence;I)V",
               {activity, context, JavaValue::String(text), length});
    if (s.failed())
        engine::Log::error("Cannot show the toast \"" + text + "\": the Android step \"" +
                           s.failedStep() + "\" failed" + s.why());
}

}  // namespace Vantry
