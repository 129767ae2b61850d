#pragma once
// The part of the screen the game is drawn in. The game is framed in portrait: on a screen wider
// than `kPlayAreaMaxAspect` (a landscape window, a phone held sideways) the picture keeps that
// shape, as tall as the screen and centred, with bars beside it; on any narrower screen it fills
// the screen. The window, the headless runner and the renderer all take the same rectangle, so the
// world, the UI and the pointer meet in it: inside it everything reads as on a screen of its size.

namespace engine {

/// Widest shape (width / height) of the play area: 3 by 4, a tablet held upright.
inline constexpr float kPlayAreaMaxAspect = 0.75f;

/// A rectangle of whole pixels, (x, y) its bottom-left corner.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

/// The play area on a screen of `width` x `height` pixels (sizes below 1 count as 1).
PixelRect PlayAreaOf(int width, int height);

}  // namespace engine
