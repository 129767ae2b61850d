#include "platform/window/InputTranslator.h"

namespace engine {

void InputTranslator::SetSizes(int width, int height, int pixelWidth, int pixelHeight,
                               Input& input) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  pixelWidth_ = pixelWidth > 0 ? pixelWidth : width_;
  pixelHeight_ = pixelHeight > 0 ? pixelHeight : height_;
  area_ = PlayAreaOf(pixelWidth_, pixelHeight_);
  input.SetScreenSize(area_.width, area_.height);
}

// Positions on the bars beside the play area are kept as they are (outside its range), so a drag
// that starts or runs there still counts its whole travel.
Vec2 InputTranslator::FromWindow(float x, float y) const {
  float sx = static_cast<float>(pixelWidth_) / static_cast<float>(width_);
  float sy = static_cast<float>(pixelHeight_) / static_cast<float>(height_);
  return {x * sx - static_cast<float>(area_.x),
          static_cast<float>(pixelHeight_) - y * sy - static_cast<float>(area_.y)};
}

Vec2 InputTranslator::FromFinger(float x, float y) const {
  return {x * static_cast<float>(pixelWidth_) - static_cast<float>(area_.x),
          (1.f - y) * static_cast<float>(pixelHeight_) - static_cast<float>(area_.y)};
}

void InputTranslator::Apply(const WindowEvent& e, Input& input) {
  switch (e.kind) {
    case WindowEvent::kMouseDown:
      if (e.fromTouch || pressed_) return;
      pressed_ = true;
      fingerPrimary_ = false;
      input.QueueDown(FromWindow(e.x, e.y));
      return;
    case WindowEvent::kMouseUp:
      if (e.fromTouch || !pressed_ || fingerPrimary_) return;
      // QueueUp takes no position, so the move first puts the pointer where the button was let go.
      input.QueueMove(FromWindow(e.x, e.y));
      input.QueueUp();
      pressed_ = false;
      return;
    case WindowEvent::kMouseMove:
      if (e.fromTouch || fingerPrimary_) return;
      input.QueueMove(FromWindow(e.x, e.y));
      return;
    case WindowEvent::kFingerDown:
      // Only the first finger of a touch drives the pointer; later fingers are ignored.
      if (pressed_) return;
      pressed_ = true;
      fingerPrimary_ = true;
      finger_ = e.finger;
      input.QueueDown(FromFinger(e.x, e.y));
      return;
    case WindowEvent::kFingerMove:
      if (fingerPrimary_ && pressed_ && e.finger == finger_) input.QueueMove(FromFinger(e.x, e.y));
      return;
    case WindowEvent::kFingerUp:
      if (!fingerPrimary_ || !pressed_ || e.finger != finger_) return;
      input.QueueMove(FromFinger(e.x, e.y));
      input.QueueUp();
      pressed_ = false;
      fingerPrimary_ = false;
      return;
    case WindowEvent::kResized:
      SetSizes(e.width, e.height, e.pixelWidth, e.pixelHeight, input);
      return;
    case WindowEvent::kFocusLost:
      focused_ = false;
      // The release would go to another window; without it the pointer would stay held.
      if (pressed_) {
        input.QueueUp();
        // With this cleared, the real release is ignored if it still arrives.
        pressed_ = false;
        fingerPrimary_ = false;
      }
      return;
    case WindowEvent::kFocusGained:
      focused_ = true;
      return;
    case WindowEvent::kKey:
      input.QueueKey(e.key);
      return;
    case WindowEvent::kEscape:
    case WindowEvent::kQuit:
      quit_ = true;
      return;
  }
}

}  // namespace engine
