/*
 * Chooses between the iOS and Android identifiers on each call; the returned reference lives only
 * as long as its record.
 */
#include "game/services/leader_board_settings.h"

#include "engine/platform/platform.h"

namespace Vantry {

const std::string& AchievementData::Id() const {
    return engine::runningOnIos() ? idIOS : idAndroid;
}

const std::string& LeaderBoardSettings::Settings::LeaderboardID() const {
    return engine::runningOnIos() ? leaderboardIdIOS : leaderboardIdAndroid;
}

}  // namespace Vantry
