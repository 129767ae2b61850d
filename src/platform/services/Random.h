#pragma once
// Seeded uniform random numbers. The generator and the draws are our own arithmetic, so a seed
// gives the same sequence on every platform and standard library.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { SetSeed(seed); }
  void SetSeed(uint64_t seed);
  uint64_t Seed() const { return seed_; }
  /// A float from [a, b], both ends included.
  float Range(float a, float b);
  /// An int from [a, b], both named ends included (a > b draws from [b, a]).
  int Range(int a, int b);
  /// A float from [0, 1], both ends included.
  float Value();

 private:
  uint32_t Next() { return static_cast<uint32_t>(engine_()); }
  uint64_t seed_ = 1;
  std::mt19937 engine_;
};

}  // namespace engine
