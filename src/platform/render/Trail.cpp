/*
 * Expires points from the front of a time-ordered queue, then appends new ones at the back.
 */
#include "platform/render/Trail.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"

namespace engine {

void Trail::OnUpdate() {
  const double now = GetEngine().Time();
  while (!points_.empty() && now - points_.front().time >= time) points_.pop_front();
  // Expiry comes first, so a stopped trail still shrinks.
  if (!emitting) return;
  Vec3 p = GetEntity().Position();
  if (points_.empty() || (p - points_.back().position).Length() >= minVertexDistance)
    points_.push_back({p, now});
}

}  // namespace engine
