/*
 * Turns the engine's open result into text: empty unless it is Failed, otherwise a reason that is
 * never empty.
 */
#include "game/services/desktop_url_opener.h"

#include "engine/platform/platform.h"

namespace Vantry {

std::string DesktopUrlOpener::OpenUrl(const std::string& url) {
    std::string error;
    if (engine::openUrl(url, error) == engine::UrlOpenResult::Failed)
        return error.empty() ? std::string("the system could not open it") : error;
    return {};
}

}  // namespace Vantry
