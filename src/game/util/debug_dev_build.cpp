/*
 * Forwards each message unchanged to the engine log's development channel.
 */
#include "game/util/debug_dev_build.h"

#include "engine/core/log.h"

namespace Vantry {

void DebugDevBuild::Log(std::string_view message) {
    engine::Log::dev(message);
}

}  // namespace Vantry
