#pragma once
// Turns window events into the engine's pointer input: the primary pointer is the main mouse
// button or the first finger down, in drawable pixels from the bottom-left corner of the play
// area (PlayArea.h), whose size is the engine's screen size. Also keeps the window's focus and
// quit state. Knows nothing of SDL: the window hands it plain events, so
// the mapping can be checked without a display.

#include <cstdint>

#include "platform/services/Input.h"
#include "platform/ui/PlayArea.h"

namespace engine {

/// One event of the window, in plain terms.
struct WindowEvent {
  enum Kind {
    kMouseDown,   ///< main button pressed at (x, y)
    kMouseUp,     ///< main button released at (x, y)
    kMouseMove,   ///< mouse moved to (x, y)
    kFingerDown,  ///< finger `finger` touched at (x, y)
    kFingerUp,    ///< finger `finger` lifted at (x, y)
    kFingerMove,  ///< finger `finger` moved to (x, y)
    kResized,     ///< new sizes in `width` x `height` (points) and `pixelWidth` x `pixelHeight`
    kFocusLost,
    kFocusGained,
    kEscape,  ///< the Escape key went down
    kKey,     ///< another key went down: `key`, a lowercase letter or a digit
    kQuit,    ///< the window was closed
  };
  Kind kind = kMouseMove;  ///< what happened
  /// Mouse: window points from the top-left corner. Finger: 0..1 across the window from the
  /// top-left corner.
  float x = 0, y = 0;
  int64_t finger = 0;  ///< the finger's id (touch events)
  int key = 0;         ///< kKey: 'a'..'z' or '0'..'9'
  /// Mouse events that the system made up from touches (the fingers are handled already).
  bool fromTouch = false;
  int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;  ///< kResized
};

class InputTranslator {
 public:
  /// The window's size in points and its drawable size in pixels (they differ on high-DPI
  /// screens). Also sets the engine's screen size: the play area's.
  void SetSizes(int width, int height, int pixelWidth, int pixelHeight, Input& input);
  /// Applies one event: queues pointer events and key presses on `input`, updates the screen
  /// size, focus and quit state.
  void Apply(const WindowEvent& e, Input& input);

  /// Escape or closing the window was seen.
  bool QuitRequested() const { return quit_; }
  /// The window has the focus (true until told otherwise).
  bool Focused() const { return focused_; }
  /// The primary pointer is down.
  bool PointerPressed() const { return pressed_; }
  /// The play area in the drawable, in pixels from its bottom-left corner.
  PixelRect PlayArea() const { return area_; }

 private:
  Vec2 FromWindow(float x, float y) const;
  Vec2 FromFinger(float x, float y) const;

  int width_ = 1, height_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
  PixelRect area_{0, 0, 1, 1};
  bool quit_ = false;
  bool focused_ = true;
  bool pressed_ = false;
  bool fingerPrimary_ = false;  // the press comes from a finger (mouse events are ignored)
  int64_t finger_ = 0;
};

}  // namespace engine
