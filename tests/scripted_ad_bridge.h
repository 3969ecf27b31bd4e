#pragma once

// A host ad bridge for tests: writes down every request and keeps each callback, so that a
// test decides when and how an ad ends.
#include <string>
#include <vector>

#include "game/services/host_ad_bridge.h"

class ScriptedAdBridge final : public Vantry::HostAdBridge {
  public:
    struct Request {
        Vantry::AdsType type;
        std::string placeId;
        int px;
        int py;
        CallBack callBack;
    };

    bool IsVideoReady() const override { return videoReady; }

    // Ends the last rewarded video asked for with that status.
    void FinishVideo(Vantry::CallBackStatus status) {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->type == Vantry::AdsType::AT_RewardVideo) {
                ASSERT_TRUE(it->callBack) << "a rewarded video without a callback";
                it->callBack(status);
                return;
            }
        }
        ADD_FAILURE() << "no rewarded video was asked for";
    }
    int CountOf(Vantry::AdsType type) const {
        int n = 0;
        for (const Request& r : requests)
            n += r.type == type ? 1 : 0;
        return n;
    }

    bool videoReady = false;
    std::vector<Request> requests;
    std::vector<Vantry::AdsType> closed;

  protected:
    void DoShowAd(Vantry::AdsType type, const std::string& placeId, CallBack callBack, int px,
                  int py) override {
        requests.push_back({type, placeId, px, py, std::move(callBack)});
    }
    void DoCloseAd(Vantry::AdsType type) override { closed.push_back(type); }
};
