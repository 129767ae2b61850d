#pragma once
// The primary pointer (first finger, or the main mouse button), sampled once per frame. Fed by
// the window, by a script (headless runs) or by a test, through the Queue calls.

#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Input {
 public:
  /// Pointer events, in screen pixels with the origin at the bottom-left corner. They take
  /// effect at the next `Sample`.
  void QueueDown(Vec2 position);
  void QueueMove(Vec2 position);
  void QueueUp();
  /// Screen size in pixels.
  void SetScreenSize(int width, int height);
  /// A key press: a lowercase letter or digit, or one of the named keys below.
  void QueueKey(int key) { keyQueue_.push_back(key); }
  static constexpr int kEscape = 27;

  /// Forgets the events and keys queued since the last `Sample` (while a recording plays, the
  /// player's own are not the game's).
  void DropQueued() {
    queue_.clear();
    keyQueue_.clear();
  }

  /// Step 1 of a frame: applies the queued events.
  void Sample();

  /// A pointer event as queued.
  struct Event {
    enum Kind { kDown, kMove, kUp } kind;
    Vec2 position;
  };
  /// The events and keys the last `Sample` applied, in their order (what a replay keeps).
  const std::vector<Event>& SampledEvents() const { return sampled_; }
  const std::vector<int>& SampledKeys() const { return keys_; }
  /// The pointer is pressed (between a down and an up), and where it was last.
  bool Pressed() const { return pressed_; }
  /// Puts the pointer where a replayed attempt found it.
  void RestorePointer(bool pressed, Vec2 position) {
    pressed_ = held_ = pressed;
    position_ = position;
  }

  /// The pointer went down this frame.
  bool PointerDown() const { return down_; }
  /// The pointer is pressed: true also in the frame it went down, false in the frame it went up.
  bool PointerHeld() const { return held_; }
  /// The pointer was released this frame.
  bool PointerUp() const { return up_; }
  /// Last known pointer position, pixels, origin bottom-left.
  Vec2 PointerPosition() const { return position_; }
  /// The key was pressed this frame.
  bool KeyDown(int key) const;
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }

 private:
  std::vector<Event> queue_, sampled_;
  std::vector<int> keyQueue_, keys_;
  bool pressed_ = false;
  bool down_ = false, held_ = false, up_ = false;
  Vec2 position_;
  int width_ = 1080, height_ = 1920;
};

}  // namespace engine
