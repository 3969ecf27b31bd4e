#pragma once

#include <memory>

#include "game/services/java_bridge.h"
#include "game/services/share_target.h"

namespace Vantry {

// Android's share sheet, reached through the Java bridge: an ACTION_SEND intent of type
// image/png with the text, in a chooser started from the host activity.
//
// The picture goes as a content:// URI from the host's FileProvider (authority
// "<package>.fileprovider", which must serve the app's files folder), with read permission
// granted to the receiver: Android 7 and later refuse file:// URIs to other apps
// (FileUriExposedException), and a receiver without the grant cannot open the file. The call
// sequence, in order:
//   Intent intent = new Intent(); intent.setAction(Intent.ACTION_SEND);
//   Context activity = SDLActivity.getContext(); String pkg = activity.getPackageName();
//   Uri uri = FileProvider.getUriForFile(activity, pkg + ".fileprovider", new File(imagePath));
//   intent.putExtra(Intent.EXTRA_STREAM, uri); intent.setType("image/png");
//   intent.putExtra(Intent.EXTRA_TEXT, text);
//   intent.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
//   activity.startActivity(Intent.createChooser(intent, subject));
// A step that fails (a missing class, a Java exception) stops the share with one error line.
class AndroidShare final : public ShareTarget {
  public:
    static inline const std::string kActivityClass = "org.libsdl.app.SDLActivity";
    static inline const std::string kProviderSuffix = ".fileprovider";

    explicit AndroidShare(std::shared_ptr<JavaBridge> bridge) : bridge_(std::move(bridge)) {}

    std::optional<std::string> Share(const std::string& text, const std::string& imagePath,
                                     const std::string& subject) override;

  private:
    std::shared_ptr<JavaBridge> bridge_;
};

}  // namespace Vantry
