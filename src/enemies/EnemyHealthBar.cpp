#include "enemies/EnemyHealthBar.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UITweens.h"

namespace game {

int EnemyHealthBar::ColorIndex(float f) {
  if (f > 0.8f && f <= 1.f) return 0;
  if (f > 0.6f && f <= 0.8f) return 1;
  if (f > 0.4f && f <= 0.6f) return 2;
  if (f > 0.2f && f <= 0.4f) return 3;
  if (f > 0.f && f <= 0.2f) return 4;
  return 0;
}

void EnemyHealthBar::OnActivated() {
  rectTransform = GetEntity().GetComponent<engine::RectTransform>();
  canvas_ = engine::CanvasOf(GetEntity());
}

void EnemyHealthBar::OnStart() {
  if (engine::UIImage* image = barImage.Get()) image->color = colors[0];
  Place();
}

void EnemyHealthBar::OnUpdate() {
  Place();
}

void EnemyHealthBar::Place() {
  engine::Entity* enemy = attachedEnemy.Get();
  engine::Camera* camera = mainCamera.Get();
  if (!enemy || !camera) return;
  const engine::Input& in = GetEngine().GetInput();
  // A standing enemy seen by a still camera stays where it is on the screen.
  const engine::Entity& eye = camera->GetEntity();
  const Placed now{enemy->Position(), eye.Position(),    eye.Rotation(),
                   in.ScreenWidth(),  in.ScreenHeight(), yOffset};
  if (placed_ && *placed_ == now) return;
  engine::RectTransform* rect = rectTransform.Get();
  engine::Canvas* canvas = canvas_.Get();
  engine::Entity* parent = GetEntity().Parent();
  if (!rect || !canvas || !parent) return;
  placed_ = now;
  const int w = now.width, h = now.height;
  const float scale = canvas->ScaleFactor(w, h);
  // The parent's rectangle in canvas units: the whole canvas when the bar lies right under it.
  engine::Rect area{{0, 0}, {static_cast<float>(w) / scale, static_cast<float>(h) / scale}};
  if (parent != &canvas->GetEntity()) {
    auto r = engine::CanvasRect(*parent, w, h);
    if (!r) return;
    area = *r;
  }
  const engine::Vec3 screen = camera->WorldToScreenPoint(now.enemy, w, h);
  // The pixel point in canvas units, then the anchored position that puts the pivot there.
  const engine::Vec2 target{screen.x / scale, (screen.y - yOffset) / scale};
  const engine::Vec2 size = area.Size();
  const engine::Vec2 refMin = area.min + size * rect->anchorMin;
  const engine::Vec2 refMax = area.min + size * rect->anchorMax;
  rect->anchoredPosition = target - (refMin + (refMax - refMin) * rect->pivot);
}

void EnemyHealthBar::HealthAnimation(float, float endValue, float duration) {
  // One tween each for the fill and the colour, playing on their own as a one-step sequence would.
  healthSequence = engine::TweenFillAmount(GetEngine().GetTweens(), barImage, endValue, duration);
  ColorAnimation(endValue, duration);
}

void EnemyHealthBar::ColorAnimation(float f, float duration) {
  colorSequence = engine::TweenColor(GetEngine().GetTweens(), barImage,
                                     colors[static_cast<size_t>(ColorIndex(f))], duration);
}

void EnemyHealthBar::DestroyThis() {
  const bool complete = static_cast<bool>(barImage);
  healthSequence.Kill(complete);
  colorSequence.Kill(complete);
  GetScene().Destroy(&GetEntity());
}

}  // namespace game
