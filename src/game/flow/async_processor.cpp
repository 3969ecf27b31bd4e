/*
 * Starts routines on the injected runner with this component's scene object as host. Both Run
 * overloads need a runner and an object first; lacking either, they log an error and return an
 * empty handle, so the caller gets a handle either way.
 */
#include "game/flow/async_processor.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace Vantry {

engine::RoutineHandle AsyncProcessor::Run(engine::Routine routine) {
    if (!routines || !object()) {
        engine::Log::error("AsyncProcessor cannot run a routine: no routine runner or no object");
        return {};
    }
    return routines->start(*object(), std::move(routine));
}

engine::RoutineHandle AsyncProcessor::Run(std::weak_ptr<const void> owner,
                                          engine::Routine routine) {
    if (!routines || !object()) {
        engine::Log::error("AsyncProcessor cannot run a routine: no routine runner or no object");
        return {};
    }
    return routines->start(*object(), std::move(owner), std::move(routine));
}

void AsyncProcessor::Stop(const engine::RoutineHandle& handle) {
    handle.stop();
}

}  // namespace Vantry
