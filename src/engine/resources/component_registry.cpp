/*
 * Finds a factory by component name and calls it, so each successful create makes a separate
 * object.
 */
#include "engine/resources/component_registry.h"

namespace engine {

std::shared_ptr<Component> ComponentRegistry::create(std::string_view typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
}

bool ComponentRegistry::contains(std::string_view typeName) const {
    return factories_.find(typeName) != factories_.end();
}

}  // namespace engine
