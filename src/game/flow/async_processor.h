#pragma once

#include <memory>

#include "engine/routines/routine_runner.h"
#include "engine/scene/component.h"

namespace Vantry {

// The scene object on which plain services, which are not scene objects, run their timed
// routines. It has no behaviour of its own; the composition root makes exactly one, under the
// "CompositionRoot" group object, and hands it the routine runner. One made from a prefab file
// has no runner until it is given one.
class AsyncProcessor final : public engine::ComponentOf<AsyncProcessor> {
  public:
    AsyncProcessor() = default;
    explicit AsyncProcessor(std::shared_ptr<engine::RoutineRunner> routineRunner)
        : routines(std::move(routineRunner)) {}

    const char* typeName() const override { return "AsyncProcessor"; }

    // Where the routines run; injected by the composition root.
    std::shared_ptr<engine::RoutineRunner> routines;

    // Runs a routine hosted by this object. A routine that uses the members of a state or
    // service either takes a shared_ptr to it as a parameter (keeping it alive until the routine
    // ends) or is run with that object as `owner` (ending when it is dropped).
    engine::RoutineHandle Run(engine::Routine routine);
    engine::RoutineHandle Run(std::weak_ptr<const void> owner, engine::Routine routine);
    void Stop(const engine::RoutineHandle& handle);
};

}  // namespace Vantry
