#include "game/flow/async_processor.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"

namespace Vantry {

engine::RoutineHandle AsyncProcessor::Run(engine::Routine routine) {
    engine::Engine* e = engine::Engine::current();
    if (!e || !object()) {
        engine::Log::error("AsyncProcessor cannot run a routine: no engine or no object");
        return {};
    }
    return e->routines().start(*object(), std::move(routine));
}

engine::RoutineHandle AsyncProcessor::Run(std::weak_ptr<const void> owner,
                                          engine::Routine routine) {
    engine::Engine* e = engine::Engine::current();
    if (!e || !object()) {
        engine::Log::error("AsyncProcessor cannot run a routine: no engine or no object");
        return {};
    }
    return e->routines().start(*object(), std::move(owner), std::move(routine));
}

void AsyncProcessor::Stop(const engine::RoutineHandle& handle) {
    handle.stop();
}

}  // namespace Vantry
