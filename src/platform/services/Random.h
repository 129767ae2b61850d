#pragma once
// Seeded uniform random numbers. The generators and the draws are our own arithmetic (or fully
// specified by the standard), so a seed gives the same sequence on every platform and standard
// library.

#include <cstdint>
#include <random>

namespace engine {

/// PCG32 (a permuted congruential generator): 8 bytes of state, for draws that are many and
/// only for show.
class Pcg32 {
 public:
  using result_type = uint32_t;
  explicit Pcg32(uint32_t s = 1) { seed(s); }
  void seed(uint32_t s) {
    state_ = 0;
    (*this)();
    state_ += s;
    (*this)();
  }
  uint32_t operator()() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ull + kIncrement;
    const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (shifted >> rot) | (shifted << ((32u - rot) & 31u));
  }

 private:
  static constexpr uint64_t kIncrement = 1442695040888963407ull;
  uint64_t state_ = 0;
};

/// Uniform draws from a seeded generator.
template <typename Engine>
class BasicRandom {
 public:
  explicit BasicRandom(uint64_t seed = 1) : seed_(seed), engine_(Fold(seed)) {}
  void SetSeed(uint64_t seed) {
    seed_ = seed;
    draws_ = 0;
    engine_.seed(Fold(seed));
  }
  uint64_t Seed() const { return seed_; }
  /// Numbers drawn from the generator since it was seeded: with the seed, its whole state.
  uint64_t Draws() const { return draws_; }
  /// Seeds the generator and moves it on by `draws` numbers, to where another one stood.
  void Restore(uint64_t seed, uint64_t draws) {
    SetSeed(seed);
    for (uint64_t i = 0; i < draws; ++i) engine_();
    draws_ = draws;
  }
  /// A float from [a, b], both ends included.
  float Range(float a, float b);
  /// An int from [a, b], both named ends included (a > b draws from [b, a]).
  int Range(int a, int b);
  /// A float from [0, 1], both ends included.
  float Value();

 private:
  static uint32_t Fold(uint64_t seed) { return static_cast<uint32_t>(seed ^ (seed >> 32)); }
  uint32_t Next() {
    ++draws_;
    return static_cast<uint32_t>(engine_());
  }
  uint64_t seed_ = 1;
  uint64_t draws_ = 0;
  Engine engine_;
};

/// The game's generator (the engine's random service, level logic).
using Random = BasicRandom<std::mt19937>;
/// A small generator for effects: particle effects are many and short-lived, and a Random's
/// 5 KB of state each would crowd the cache.
using LightRandom = BasicRandom<Pcg32>;

extern template class BasicRandom<std::mt19937>;
extern template class BasicRandom<Pcg32>;

}  // namespace engine
