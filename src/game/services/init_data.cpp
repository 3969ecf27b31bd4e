#include "game/services/init_data.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "game/flow/constants.h"

namespace Vantry {
namespace {

// Loads one configuration file. A file that cannot be had (missing, unreadable, no resources)
// is reported here and marked `unavailable`; one that is there but wrong gets the reader's
// lines instead.
template <class R>
std::optional<R> readConfig(engine::Resources* resources, const std::string& path,
                            bool& unavailable) {
    std::shared_ptr<engine::TextAsset> text;
    if (resources && resources->exists(path))
        text = resources->load<engine::TextAsset>(path);
    unavailable = !text;
    if (!text) {
        engine::Log::error("Count find file at path Resources/" + path);
        return std::nullopt;
    }
    R record;
    if (!engine::readRecordText(text->text(), record, text->fileName()))
        return std::nullopt;
    return record;
}

}  // namespace

const std::string& RateData::Url() const {
    return engine::runningOnIos() ? urlIOS : urlAndroid;
}

InitData::InitData() : InitData(engine::Resources::current()) {}

InitData::InitData(engine::Resources& resources) : InitData(&resources) {}

InitData::InitData(engine::Resources* resources) {
    bool rateUnavailable = false;
    bool adsUnavailable = false;
    rate_ = readConfig<RateData>(resources, Constants::_pathRateData, rateUnavailable);
    ads_ = readConfig<AdsData>(resources, Constants::_pathAdsData, adsUnavailable);
    if (rateUnavailable)
        engine::Log::error("Rate data is null");
    if (adsUnavailable)
        engine::Log::error("Ads data is null");
}

}  // namespace Vantry
