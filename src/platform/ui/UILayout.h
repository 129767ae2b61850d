#pragma once
// Layout of the screen-space UI: where each element lies on the screen, in what order elements
// draw, and which one is topmost under a point.

#include <optional>
#include <vector>

#include "platform/ui/RectTransform.h"

namespace engine {

class Canvas;
class Entity;
class Scene;

/// The canvas an element belongs to (on it or its nearest ancestor), or nullptr.
Canvas* CanvasOf(const Entity& e);
/// The element's rectangle in canvas units (the canvas spans (0,0) to screen size / scale).
std::optional<Rect> CanvasRect(const Entity& e, int screenWidth, int screenHeight);
/// The element's rectangle in screen pixels, origin bottom-left; nullopt outside a canvas.
std::optional<Rect> ScreenRect(const Entity& e, int screenWidth, int screenHeight);
/// Every active entity under an active canvas, back to front: canvases by sorting order then
/// scene order, each canvas's tree depth first (later siblings on top).
std::vector<Entity*> UIDrawOrder(const Scene& scene);
/// The topmost active element under `pixel` that takes pointer events (an image or text with
/// `raycastTarget`), or nullptr.
Entity* HitTest(const Scene& scene, Vec2 pixel, int screenWidth, int screenHeight);

}  // namespace engine
