/*
 * Reads the rating and ads records from the game's resources and answers the flow's other requests
 * by counting, storing or logging them. LoadConfig has to run before Ads or Rate can return a
 * record; until then, and after a failed read, they give nullptr.
 */
#include "game/flow/local_game_services.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "game/flow/constants.h"
#include "game/util/debug_dev_build.h"

namespace Vantry {

namespace {

template <class R>
std::optional<R> loadRecord(engine::Resources& resources, const std::string& path) {
    auto text = resources.load<engine::TextAsset>(path);
    if (!text) {
        engine::Log::error("Count find file at path Resources/" + path);
        return std::nullopt;
    }
    R record;
    // Half a record (an interval read as 0, say) would ask for an ad at every game over.
    if (!engine::readRecordText(text->text(), record, path + ".json"))
        return std::nullopt;
    return record;
}

}  // namespace

LocalGameServices::LocalGameServices(engine::Resources& res, std::function<void()> quitApp)
    : resources(&res), quit(std::move(quitApp)) {}

void LocalGameServices::LoadConfig() {
    // Assigning the optionals replaces what an earlier call loaded, so a repeated call whose read
    // fails leaves nullptr behind, not the old values.
    rate = loadRecord<RateConfig>(*resources, Constants::_pathRateData);
    ads = loadRecord<AdsConfig>(*resources, Constants::_pathAdsData);
    if (!rate)
        engine::Log::error("Rate data is null");
    if (!ads)
        engine::Log::error("Ads data is null");
}

void LocalGameServices::Authenticate() {
    DebugDevBuild::Log("Authentication successful");
}

void LocalGameServices::AdmobShowinterstitial() {
    // Counts only once InitAdmob has set the flag. ShowBridgeInterstitial adds to the same counter
    // without this check, so the total mixes both routes.
    if (admobReady)
        ++interstitials;
}

void LocalGameServices::ReportScore(long long score) {
    scoresReported.push_back(score);
    DebugDevBuild::Log("Update Score Success");
}

void LocalGameServices::ShareScreenshotWithText(int levelScore) {
    shares.push_back(levelScore);
    engine::Log::info("Share the screenshot of level " + std::to_string(levelScore));
}

void LocalGameServices::Quit() {
    // Calling an empty std::function throws std::bad_function_call, so a service built without a
    // quit callback ignores the request.
    if (quit)
        quit();
}

void LocalGameServices::OpenUrl(const std::string& url) {
    urls.push_back(url);
    engine::Log::info("Open URL " + url);
}

}  // namespace Vantry
