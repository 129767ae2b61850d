#pragma once
// A perspective camera looking along its entity's forward axis (+z), with the entity's up (+y)
// up on the screen and its right (+x) to the right. The scene is drawn through the main camera:
// the first active camera on an entity tagged "MainCamera", else the first active camera.
//
// Projection is plain arithmetic on the entity's placement, so game code can use it with or
// without a window: screen points are pixels from the bottom-left corner, as pointer input is.

#include <limits>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

class Scene;

class Camera : public Component {
 public:
  /// Vertical field of view in degrees (1..179).
  float fieldOfView = 60.f;
  /// Distance of the near clipping plane, world units along the view.
  float nearClip = 0.3f;
  /// Distance of the far clipping plane; nothing beyond it is drawn.
  float farClip = 1000.f;
  /// What the screen shows where nothing is drawn.
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  /// Narrowest screen (width / height) the scene is framed for; 0 = no limit. On a narrower
  /// screen, a tall phone say, the vertical field of view widens so that the view still spans
  /// the width it spans at this ratio, and nothing at the sides is cut off.
  float minAspect = 0.f;

  /// The screen point of a world point on a screen of `width` x `height` pixels: x to the right
  /// and y upwards in pixels from the bottom-left corner, z the depth in world units in front of
  /// the camera (negative behind it, where x and y mirror).
  Vec3 WorldToScreenPoint(Vec3 world, int width, int height) const;
  /// The same on the engine's current screen size (Input::ScreenWidth/ScreenHeight).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// The world point at screen pixel (x, y) and depth z in front of the camera: the inverse of
  /// WorldToScreenPoint.
  Vec3 ScreenToWorldPoint(Vec3 screen, int width, int height) const;
  /// The same on the engine's current screen size.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  /// tan(half the vertical field of view) on a screen of `aspect` = width / height: the field of
  /// view, widened on screens narrower than `minAspect`.
  float TanHalfFov(float aspect) const;

  /// The scene's main camera, or nullptr when it has no active camera.
  static Camera* Main(const Scene& scene);

  /// Level data: "fieldOfView", "nearClip", "farClip", "backgroundColor", "minAspect".
  static void Declare(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("minAspect", &Camera::minAspect);
  }

 private:
  // tan(fieldOfView / 2), kept for the field of view it was worked out for: a frame projects
  // hundreds of points (health bars) through the same camera.
  float TanHalfFov() const;
  mutable float tanFov_ = 0;
  mutable float tanFovFor_ = std::numeric_limits<float>::quiet_NaN();
  // The view axes, kept for the rotation they were worked out for, for the same reason.
  void KeepAxes(Quat r) const;
  mutable Quat axesFor_{0, 0, 0, 0};  // no rotation is all zeros
  mutable Vec3 right_{1, 0, 0}, up_{0, 1, 0}, forward_{0, 0, 1};
};

}  // namespace engine
