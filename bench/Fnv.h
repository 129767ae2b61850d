#pragma once
// The benchmarks' digest: two runs that end alike give the same number.

#include <cstdint>

#include "platform/core/Math.h"

namespace bench {

/// FNV-1a over the bits of the values mixed in.
class Fnv {
 public:
  void Mix(float v) {
    const uint32_t bits = engine::FloatBits(v);
    for (int i = 0; i < 4; ++i) h_ = (h_ ^ ((bits >> (8 * i)) & 0xffu)) * 16777619u;
  }
  void Mix(engine::Vec3 v) { Mix(v.x), Mix(v.y), Mix(v.z); }
  uint32_t Value() const { return h_; }

 private:
  uint32_t h_ = 2166136261u;
};

}  // namespace bench
