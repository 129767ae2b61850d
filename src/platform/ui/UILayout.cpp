/*
 * Turns the entity tree under a canvas into rectangles, a draw order and a hit test. ScreenRect
 * scales what CanvasRect lays out, and HitTest walks UIDrawOrder from its end, asking ScreenRect
 * for each candidate. Nothing is cached here, so each call works from the tree as it is then.
 */
#include "platform/ui/UILayout.h"

#include <algorithm>

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace engine {

Canvas* CanvasOf(const Entity& e) {
  return e.GetComponentInParent<Canvas>();
}

namespace {
Rect LayoutIn(const Entity& e, const Entity& canvasEntity, const Rect& canvasRect) {
  // The canvas spans the whole root rectangle; a RectTransform on its own entity is not applied.
  if (&e == &canvasEntity) return canvasRect;
  Rect parent = e.Parent() ? LayoutIn(*e.Parent(), canvasEntity, canvasRect) : canvasRect;
  const RectTransform* rt = e.GetComponent<RectTransform>();
  // An entity without a RectTransform passes its parent's rectangle on unchanged.
  return rt ? rt->Layout(parent) : parent;
}
}  // namespace

std::optional<Rect> CanvasRect(const Entity& e, int screenWidth, int screenHeight) {
  Canvas* canvas = CanvasOf(e);
  if (!canvas) return std::nullopt;
  float s = canvas->ScaleFactor(screenWidth, screenHeight);
  // Dividing by the scale gives canvas units: 1920 x 1080 pixels at scale 2 make 960 x 540.
  Rect root{{0, 0}, {static_cast<float>(screenWidth) / s, static_cast<float>(screenHeight) / s}};
  return LayoutIn(e, canvas->GetEntity(), root);
}

std::optional<Rect> ScreenRect(const Entity& e, int screenWidth, int screenHeight) {
  auto r = CanvasRect(e, screenWidth, screenHeight);
  if (!r) return std::nullopt;
  float s = CanvasOf(e)->ScaleFactor(screenWidth, screenHeight);
  return Rect{r->min * s, r->max * s};
}

std::vector<Entity*> UIDrawOrder(const Scene& scene) {
  std::vector<Canvas*> canvases;
  scene.ForEachActive([&](Entity* e) {
    // Nested canvases draw as part of their outer canvas.
    if (Canvas* c = e->GetComponent<Canvas>(); c && (!e->Parent() || !CanvasOf(*e->Parent())))
      canvases.push_back(c);
  });
  // A stable sort keeps canvases of equal order in scene order.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  std::vector<Entity*> order;
  std::vector<Entity*> stack;
  for (Canvas* c : canvases) {
    stack.assign(1, &c->GetEntity());
    while (!stack.empty()) {
      Entity* e = stack.back();
      stack.pop_back();
      // Skipping here leaves out the children too, as they are not pushed yet.
      if (!e->ActiveInHierarchy()) continue;
      order.push_back(e);
      // Pushed last to first, so the first child pops first and later siblings draw over it.
      for (auto it = e->Children().rbegin(); it != e->Children().rend(); ++it) stack.push_back(*it);
    }
  }
  return order;
}

Entity* HitTest(const Scene& scene, Vec2 pixel, int screenWidth, int screenHeight) {
  std::vector<Entity*> order = UIDrawOrder(scene);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Entity* e = *it;
    const UIImage* img = e->GetComponent<UIImage>();
    const UIText* txt = e->GetComponent<UIText>();
    if (!((img && img->raycastTarget) || (txt && txt->raycastTarget))) continue;
    auto r = ScreenRect(*e, screenWidth, screenHeight);
    if (r && r->Contains(pixel)) return e;
  }
  return nullptr;
}

}  // namespace engine
