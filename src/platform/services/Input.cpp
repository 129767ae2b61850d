#include "platform/services/Input.h"

namespace engine {

void Input::QueueDown(Vec2 p) {
  queue_.push_back({Event::kDown, p});
}
void Input::QueueMove(Vec2 p) {
  queue_.push_back({Event::kMove, p});
}
void Input::QueueUp() {
  queue_.push_back({Event::kUp, {}});
}

void Input::SetScreenSize(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
}

bool Input::KeyDown(int key) const {
  for (int k : keys_)
    if (k == key) return true;
  return false;
}

void Input::Sample() {
  down_ = up_ = false;
  for (const Event& e : queue_) {
    switch (e.kind) {
      case Event::kDown:
        position_ = e.position;
        if (!pressed_) down_ = true;
        pressed_ = true;
        break;
      case Event::kMove:
        position_ = e.position;
        break;
      case Event::kUp:
        if (pressed_) up_ = true;
        pressed_ = false;
        break;
    }
  }
  // Kept until the next frame for a replay's recorder; the queue's storage is reused.
  sampled_.swap(queue_);
  queue_.clear();
  keys_.swap(keyQueue_);
  keyQueue_.clear();
  // A press and release within one frame still counts as a down and an up, but not as held.
  held_ = pressed_;
}

}  // namespace engine
