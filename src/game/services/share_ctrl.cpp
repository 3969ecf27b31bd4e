/*
 * Keeps the state of the newest screenshot request and passes the finished picture to a share
 * target. MakeScreenShot numbers the request and starts a routine that saves the file once the
 * frame ends; ShareScreenshotWithText goes on to Share only if that newest request was written.
 * The methods share one static State.
 */
#include "game/services/share_ctrl.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/screenshot.h"
#include "engine/routines/routine.h"
#include "game/flow/async_processor.h"
#include "game/services/pictures_share.h"
#include "game/services/service_log.h"
#include "game/services/service_sandbox.h"

namespace Vantry {
namespace {

struct State {
    std::string screenShotPath;
    // Screenshots asked for, and the last one that was written.
    unsigned requested = 0;
    // Holds a request number, not a total; a failed save leaves it behind requested, which is how
    // sharing learns of the failure.
    unsigned taken = 0;
    std::shared_ptr<ShareTarget> target;
};

State& state() {
    static State s;
    return s;
}

engine::Routine takeScreenshotAtEndOfFrame(std::string path, unsigned request) {
    co_await engine::EndOfFrame{};
    // A later request has its own capture; this one must not stand in for it.
    if (request != state().requested)
        co_return;
    if (engine::saveScreenshot(path))
        state().taken = request;
}

}  // namespace

const std::string& ShareCtrl::ScreenShotPath() {
    return state().screenShotPath;
}

void ShareCtrl::MakeScreenShot(AsyncProcessor& async) {
    // A sandbox writes nothing into the player's data folder.
    if (ServiceSandbox::Active())
        return;
    State& s = state();
    // Counted before the folder check, so a request that fails there also retires the earlier
    // picture: with taken at 1, requested becomes 2 and sharing is refused.
    ++s.requested;
    if (engine::dataFolder().empty()) {
        s.screenShotPath.clear();
        engine::Log::error("Cannot take the screenshot: there is no data folder");
        return;
    }
    s.screenShotPath = (engine::dataFolder() / ScreenshotName).string();
    async.Run(takeScreenshotAtEndOfFrame(s.screenShotPath, s.requested));
}

void ShareCtrl::ShareScreenshotWithText(const std::string& text, const std::string& url) {
    if (ServiceSandbox::Active())
        return;
    const State& s = state();
    // Zero needs its own test: before the first request both numbers are 0 and would match.
    if (s.requested == 0 || s.taken != s.requested) {
        engine::Log::error("Cannot share: the screenshot was not taken");
        return;
    }
    Share(text, s.screenShotPath, url, "");
}

void ShareCtrl::Share(const std::string& shareText, const std::string& imagePath,
                      const std::string&, const std::string& subject) {
    if (ServiceSandbox::Active())
        return;
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, so it ends in
    // the same error line as a missing picture.
    if (imagePath.empty() || !std::filesystem::is_regular_file(imagePath, ec)) {
        engine::Log::error("Cannot share: there is no picture at '" + imagePath + "'");
        return;
    }
    if (std::optional<std::string> where = Target().Share(shareText, imagePath, subject))
        ServiceLog::Instance().AddShare(*where, shareText);
}

ShareTarget& ShareCtrl::Target() {
    State& s = state();
    if (!s.target)
        s.target = std::make_shared<PicturesShare>();
    return *s.target;
}

void ShareCtrl::SetTarget(std::shared_ptr<ShareTarget> target) {
    // Gives up the hold on the previous target, so a reference taken from Target() must not be
    // kept across this call.
    state().target = std::move(target);
}

void ShareCtrl::Reset() {
    state() = State{};
}

}  // namespace Vantry
