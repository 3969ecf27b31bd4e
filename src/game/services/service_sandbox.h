#pragma once

#include <memory>

namespace Vantry {

class HostAdBridge;
class SocialService;

// While a sandbox is open the player services reach nothing: the ad bridge in use is one that
// shows nothing and never has a video (a video's callback is answered CALL_NOT_READY at once),
// the social service never signs in and keeps nothing, shares, screenshots and links are
// refused without a word, and nothing is written to the ServiceLog. The game's demo plays
// inside one, so that it never shows the player an ad, reports a score or opens a page.
class ServiceSandbox {
  public:
    ServiceSandbox();
    ~ServiceSandbox();
    ServiceSandbox(const ServiceSandbox&) = delete;
    ServiceSandbox& operator=(const ServiceSandbox&) = delete;

    static bool Active();
    // The forms in use while a sandbox is open.
    static const std::shared_ptr<HostAdBridge>& AdBridge();
    static SocialService& Social();
};

}  // namespace Vantry
