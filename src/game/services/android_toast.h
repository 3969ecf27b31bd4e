#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/services/java_bridge.h"
#include "game/services/toast.h"

namespace Vantry {

// Android's own toast, through the Java bridge and the host application's service class
// kServiceClass. A toast must be made and shown on the UI thread, and the bridge cannot make
// the Runnable that takes it there, so the service does that part: its
//   void showToast(Activity activity, Context context, CharSequence text, int duration)
// runs activity.runOnUiThread(() -> Toast.makeText(context, text, duration).show()).
// The call sequence of the first toast, in order:
//   JniService service = new JniService();            (made once, kept for later toasts)
//   Activity activity = SDLActivity.getContext();
//   Context context = activity.getApplicationContext();
//   service.showToast(activity, context, text, Toast.LENGTH_SHORT);
// Later toasts leave out the first line. A step that fails (a missing class, a Java
// exception) is one error line and no toast.
class AndroidToast final : public Toast {
  public:
    static inline const std::string kServiceClass = "com.brenvik.lumenfield.JniService";
    static inline const std::string kActivityClass = "org.libsdl.app.SDLActivity";

    explicit AndroidToast(std::shared_ptr<JavaBridge> bridge) : bridge_(std::move(bridge)) {}

    void Show(const std::string& text) override;

  private:
    std::shared_ptr<JavaBridge> bridge_;
    std::optional<JavaValue> service_;
};

}  // namespace Vantry
