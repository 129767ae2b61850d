#pragma once
// Registers the UI component classes with level data: Canvas, RectTransform, UIImage, UIText,
// UIButton.

namespace engine {
class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);
}  // namespace engine
