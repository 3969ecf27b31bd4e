/*
 * Defines the virtual destructor through which derived resources are destroyed.
 */
#include "engine/resources/resource.h"

namespace engine {

Resource::~Resource() = default;

}  // namespace engine
