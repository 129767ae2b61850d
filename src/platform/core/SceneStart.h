#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

/// The engine's state as a scene began to build: with the seed, the store and the input that
/// follows, what decides how that scene plays (a replay keeps it).
struct SceneStart {
  bool inFrame = false;  ///< built at step 9 of a frame, not by a direct load
  uint64_t frame = 0;
  double time = 0;
  double accumulator = 0;
  float deltaTime = 0;
  uint64_t entitySerial = 0;
  uint64_t randomDraws = 0;
  bool pointerPressed = false;
  Vec2 pointerPosition;
  std::vector<std::pair<std::string, int>> store;  ///< every value, bools as 0/1
  bool operator==(const SceneStart&) const = default;
};

}  // namespace engine
