#pragma once
// An enemy's health bar in the screen-space UI. Every frame it hangs `yOffset` pixels below its
// enemy's position as `mainCamera` projects it; hits animate its fill to the enemy's health
// fraction and its colour to the fraction's band, from green through yellow and orange to red.
//
// The bar template lies inactive in the level's UI; each enemy copies it beside the template and
// activates the copy (Enemy::InstantiateHealthBar).

#include <array>
#include <optional>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/render/Camera.h"
#include "platform/time/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"

namespace game {

class EnemyHealthBar : public engine::Component {
 public:
  /// The enemy the bar follows; set right after the bar is copied.
  engine::EntityRef attachedEnemy;
  /// The camera through which the enemy is projected onto the screen.
  engine::ComponentRef<engine::Camera> mainCamera;
  /// The visible bar: its fill amount and colour are animated.
  engine::ComponentRef<engine::UIImage> barImage;
  /// Screen pixels between the enemy's projected position and the bar, the bar lying below.
  float yOffset = 23;
  /// The bar's colours by health band (see ColorIndex); fixed, not level data.
  static constexpr std::array<engine::Color, 5> colors{{
      {15.f / 255.f, 248.f / 255.f, 82.f / 255.f, 1.f},
      {0.9077394f, 1.f, 0.2490566f, 1.f},
      {1.f, 0.9531817f, 0.f, 1.f},
      {1.f, 0.5340841f, 0.0603773f, 1.f},
      {1.f, 0.f, 0.0395689f, 1.f},
  }};
  /// The bar's own layout rectangle, fetched when the bar is activated.
  engine::ComponentRef<engine::RectTransform> rectTransform;
  /// The latest fill and colour animations.
  engine::Tween healthSequence;
  engine::Tween colorSequence;

  /// Fetches the bar's layout rectangle and its canvas.
  void OnActivated() override;
  void OnStart() override;
  /// Follows the enemy while it exists; afterwards the bar stays where it was placed last.
  void OnUpdate() override;

  /// Animates the fill to `endValue` and the colour to its band over `duration` seconds;
  /// `startValue` is not used. Earlier animations run on to their ends, so the newest ends last.
  void HealthAnimation(float startValue, float endValue, float duration);
  /// Stops the latest animations at their end values and destroys the bar's entity.
  void DestroyThis();

  /// The colour band of health fraction `f`: 0 for 0.8 < f <= 1 (and for f <= 0 or f > 1),
  /// 1 for 0.6 < f <= 0.8, 2 for 0.4 < f <= 0.6, 3 for 0.2 < f <= 0.4, 4 for 0 < f <= 0.2.
  static int ColorIndex(float f);

  static void Declare(engine::TypeBuilder<EnemyHealthBar>& t) {
    t.Field("attachedEnemy", &EnemyHealthBar::attachedEnemy)
        .Field("mainCamera", &EnemyHealthBar::mainCamera)
        .Field("barImage", &EnemyHealthBar::barImage)
        .Field("yOffset", &EnemyHealthBar::yOffset)
        .Operation("DestroyThis", &EnemyHealthBar::DestroyThis);
  }

 private:
  // Places the bar under its enemy; does nothing while the enemy or the camera is gone.
  void Place();
  void ColorAnimation(float f, float duration);

  engine::ComponentRef<engine::Canvas> canvas_;  // the UI root the bar lies in
  // What the last placement was made from; the bar is placed again only when one of them changed
  // (the layout of the UI above the bar is taken to stay as it is).
  struct Placed {
    engine::Vec3 enemy, eye;
    engine::Quat look;
    int width, height;
    float offset;
    friend bool operator==(const Placed&, const Placed&) = default;
  };
  std::optional<Placed> placed_;
};

}  // namespace game
