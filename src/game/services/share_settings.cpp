/*
 * Builds the share message with single spaces between its parts, and picks the Android link on
 * every platform except iOS.
 */
#include "game/services/share_settings.h"

#include "engine/platform/platform.h"

namespace Vantry {

std::string ShareSettings::Settings::GetMessage(int level) const {
    return reachLevel + " " + std::to_string(level) + " " + hashTagGame + " " + question;
}

const std::string& ShareSettings::Settings::GameUrl() const {
    return engine::runningOnIos() ? urlIOS : urlAndroid;
}

}  // namespace Vantry
