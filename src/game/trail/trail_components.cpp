/*
 * Binds TrailMaker to its kTypeName string in whichever component registry the caller passes in.
 */
#include "game/trail/trail_components.h"

#include "engine/resources/component_registry.h"
#include "game/trail/trail_maker.h"

namespace Vantry {

void RegisterTrailComponents(engine::ComponentRegistry& registry) {
    registry.add<TrailMaker>(TrailMaker::kTypeName);
}

}  // namespace Vantry
