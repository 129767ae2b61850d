/*
 * Reparents a widget to the tagged canvas, unless none is found or the widget is that canvas.
 */
#include "hud/HudCanvas.h"

#include "platform/core/Scene.h"

namespace game {

void MoveUnderCanvas(engine::Entity& e) {
  if (engine::Entity* canvas = e.GetScene().FindWithTag("Canvas"))
    if (canvas != &e) e.SetParent(canvas, false);
}

}  // namespace game
