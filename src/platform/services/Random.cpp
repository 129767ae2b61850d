#include "platform/services/Random.h"

#include <utility>

namespace engine {

template <typename Engine>
float BasicRandom<Engine>::Value() {
  // Divide by 2^32 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(static_cast<double>(Next()) / 4294967295.0);
}

template <typename Engine>
float BasicRandom<Engine>::Range(float a, float b) {
  float v = a + (b - a) * Value();
  // Rounding can step just past an end; keep the draw inside the closed range.
  float lo = a < b ? a : b, hi = a < b ? b : a;
  return v < lo ? lo : (v > hi ? hi : v);
}

template <typename Engine>
int BasicRandom<Engine>::Range(int a, int b) {
  if (a > b) std::swap(a, b);
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
  if (span > 0xFFFFFFFFull) return static_cast<int>(static_cast<int64_t>(a) + Next());
  // Rejection sampling: no modulo bias, and the same draws everywhere.
  uint64_t limit = (0x100000000ull / span) * span;
  uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r % span));
}

template class BasicRandom<std::mt19937>;
template class BasicRandom<Pcg32>;

}  // namespace engine
