#pragma once

namespace engine {

class ComponentRegistry;

// Makes the UI components known to prefab files by their type names: Canvas, UiRect, UiImage,
// UiText, UiButton, ScrollStrip.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine
