/*
 * Counts the open sandboxes and supplies inert forms of the ad bridge and the social service.
 * ShareCtrl asks Active() before it acts; the inert services refuse through their callbacks at
 * once and keep nothing.
 */
#include "game/services/service_sandbox.h"

#include "game/services/host_ad_bridge.h"
#include "game/services/social_service.h"

namespace Vantry {
namespace {

// A count, not a flag, lets sandboxes overlap: with two open, closing one leaves 1 and Active()
// stays true.
int& openSandboxes() {
    static int count = 0;
    return count;
}

class NullAdBridge final : public HostAdBridge {
  public:
    bool IsVideoReady() const override { return false; }

  protected:
    // The callback runs before this returns, so a caller must be ready for the answer inside its
    // own request.
    void DoShowAd(AdsType, const std::string&, CallBack callBack, int, int) override {
        if (callBack)
            callBack(CallBackStatus::CALL_NOT_READY);
    }
    void DoCloseAd(AdsType) override {}
};

class NullSocialService final : public SocialService {
  public:
    void Authenticate(Answer answer) override {
        if (answer)
            answer(false);
    }
    bool IsAuthenticated() const override { return false; }
    void ReportScore(std::int64_t, const std::string&, Answer answer) override {
        if (answer)
            answer(false);
    }
    void ReportProgress(const std::string&, double, Answer answer) override {
        if (answer)
            answer(false);
    }
    void ShowAchievementsUI() override {}
    std::int64_t BestScore(const std::string&) const override { return 0; }
    double Progress(const std::string&) const override { return 0.0; }
};

}  // namespace

ServiceSandbox::ServiceSandbox() {
    ++openSandboxes();
}

ServiceSandbox::~ServiceSandbox() {
    --openSandboxes();
}

bool ServiceSandbox::Active() {
    return openSandboxes() > 0;
}

// Built on first use and kept for the process, so the reference outlives the sandbox.
const std::shared_ptr<HostAdBridge>& ServiceSandbox::AdBridge() {
    static const std::shared_ptr<HostAdBridge> bridge = std::make_shared<NullAdBridge>();
    return bridge;
}

SocialService& ServiceSandbox::Social() {
    static NullSocialService service;
    return service;
}

}  // namespace Vantry
