/*
 * Fills the caller's component registry with one name-to-type entry per UI component; the names
 * given for ScrollStrip and UiButton are the same strings their typeName() returns.
 */
#include "engine/ui/ui_components.h"

#include "engine/resources/component_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_strip.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace engine {

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<Canvas>("Canvas");
    registry.add<UiRect>("UiRect");
    registry.add<UiImage>("UiImage");
    registry.add<UiText>("UiText");
    registry.add<UiButton>("UiButton");
    registry.add<ScrollStrip>("ScrollStrip");
}

}  // namespace engine
