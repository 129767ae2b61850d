#pragma once
// Easing curves for tweens: maps the fraction of a tween's time that has passed to the fraction of
// the way its value has moved.

namespace engine {

/// The easing curves tweens can use (Robert Penner's quadratic and quartic families).
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InQuart,
  OutQuart,
  InOutQuart,
  /// The project-wide default kept by `Tweens` (OutQuad unless changed there).
  Default,
};

/// Value of curve `e` at time fraction `t`; `t` is clamped to [0, 1] and every curve maps 0 to 0
/// and 1 to 1 exactly. `Ease::Default` is resolved by `Tweens` when a tween is set up; evaluated
/// here directly it reads as OutQuad, the project's default. Pure; callable from anywhere.
/// Inline: it runs once per tween per frame.
inline float Evaluate(Ease e, float t) {
  // Clamping keeps a tween that is a hair past its end (frame-time rounding) on the curve.
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  const float u = 1.f - t;
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::Default:
    case Ease::OutQuad:
      return 1.f - u * u;
    case Ease::InOutQuad:
      if (t < 0.5f) return 2.f * t * t;
      return 1.f - 2.f * u * u;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1.f - u * u * u * u;
    case Ease::InOutQuart:
      if (t < 0.5f) return 8.f * t * t * t * t;
      return 1.f - 8.f * u * u * u * u;
  }
  return t;
}

}  // namespace engine
