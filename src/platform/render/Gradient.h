#pragma once
// A colour gradient: colour keys at times from 0 to 1, blended linearly between them (alpha
// included). Trails colour themselves along their length with one.
//
// In level data: an array of colours, spread evenly from 0 to 1 (["#ffffff", "#ffffff00"]), or an
// array of keys [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 0, 0, 0]}].

#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Fields.h"

namespace engine {

class Gradient {
 public:
  /// A colour at a time along the gradient.
  struct Key {
    float time = 0;  ///< 0..1
    Color color;     ///< the colour there
  };

  /// No keys: white everywhere.
  Gradient() = default;
  /// Keys in any order; they are sorted by time.
  explicit Gradient(std::vector<Key> keys);
  /// One colour everywhere.
  static Gradient Constant(Color c) { return Gradient({{0, c}}); }
  /// `from` at 0 blending to `to` at 1.
  static Gradient TwoColors(Color from, Color to) { return Gradient({{0, from}, {1, to}}); }

  /// The colour at `t` (clamped to 0..1): the first key's colour before it, the last key's after
  /// it, white for an empty gradient.
  Color Evaluate(float t) const;
  /// The keys, by time.
  const std::vector<Key>& Keys() const { return keys_; }
  /// Same keys, same times.
  friend bool operator==(const Gradient& a, const Gradient& b);

 private:
  std::vector<Key> keys_;
};

namespace detail {
/// How level data writes a gradient (see the top of this file).
CodecPtr GradientCodec();
template <>
struct FieldTraits<Gradient> {
  static CodecPtr Codec() { return GradientCodec(); }
};
}  // namespace detail

}  // namespace engine
