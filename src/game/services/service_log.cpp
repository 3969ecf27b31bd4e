/*
 * Keeps one process-wide record whose lists silently drop new entries once full, so the earliest
 * ones survive.
 */
#include "game/services/service_log.h"

namespace Vantry {

ServiceLog& ServiceLog::Instance() {
    static ServiceLog log;
    return log;
}

// Assigns over the existing object, so references obtained from Instance() stay valid.
void ServiceLog::Reset() {
    Instance() = ServiceLog{};
}

void ServiceLog::AddScore(std::int64_t score) {
    if (scoresReported.size() < kMaxListed)
        scoresReported.push_back(score);
}

void ServiceLog::AddShare(std::string path, std::string text) {
    if (shares.size() < kMaxListed)
        shares.push_back({std::move(path), std::move(text)});
}

void ServiceLog::AddUrl(std::string url, bool opened) {
    if (urls.size() < kMaxListed)
        urls.push_back({std::move(url), opened});
}

}  // namespace Vantry
