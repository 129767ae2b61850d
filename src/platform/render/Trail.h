#pragma once
// A trail: a ribbon behind a moving entity, facing the camera, that fades out over `time`
// seconds. Points are recorded in OnUpdate on game time; the ribbon runs from the entity (the
// gradient's start, `startWidth`) to the oldest point (the gradient's end, `endWidth`).

#include <deque>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/render/Gradient.h"

namespace engine {

class Trail : public Component {
 public:
  /// One recorded point.
  struct Point {
    Vec3 position;  ///< world
    double time;    ///< game time at which it was recorded
  };

  /// Seconds a point stays on the ribbon.
  float time = 0.5f;
  /// World units across at the entity and at the tail.
  float startWidth = 0.3f;
  float endWidth = 0.f;
  /// A new point is recorded once the entity has moved this far (world units).
  float minVertexDistance = 0.05f;
  /// Colours from the entity (0) to the tail (1).
  Gradient gradient = Gradient::TwoColors({1, 1, 1, 1}, {1, 1, 1, 0});
  /// False: no new points (the ribbon shrinks away).
  bool emitting = true;

  /// Replaces the colours, e.g. to switch a ball's look. Callable from any callback.
  void SetGradient(const Gradient& g) { gradient = g; }
  /// Forgets every point (after a teleport).
  void Clear() { points_.clear(); }
  /// Recorded points, oldest first (the entity's own position is not among them).
  const std::deque<Point>& Points() const { return points_; }

  /// A trail switched on again starts afresh.
  void OnActivated() override { points_.clear(); }
  /// Drops points older than `time` and records the entity's position.
  void OnUpdate() override;

  /// Level data: the fields above by their names; operation Clear.
  static void Declare(TypeBuilder<Trail>& t) {
    t.Field("time", &Trail::time)
        .Field("startWidth", &Trail::startWidth)
        .Field("endWidth", &Trail::endWidth)
        .Field("minVertexDistance", &Trail::minVertexDistance)
        .Field("gradient", &Trail::gradient)
        .Field("emitting", &Trail::emitting)
        .Operation("Clear", &Trail::Clear);
  }

 private:
  std::deque<Point> points_;
};

}  // namespace engine
