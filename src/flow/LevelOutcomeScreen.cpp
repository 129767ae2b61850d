/*
 * Fades the background in, then turns on the button and caption, and runs a second button drawn by
 * hand. OnUpdate and OnOverlay both take its place from WatchAgainRect, so the area clicked and
 * the area drawn agree. An empty rectangle switches both off, as it does until ShowElements has
 * run.
 */
#include "flow/LevelOutcomeScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/UILayout.h"

namespace game {

void LevelOutcomeScreen::OnStart() {
  engine::UIImage* bg = background.Get();
  if (!bg) {
    ShowElements();
    return;
  }
  // The tween's callbacks hold references and check them at each call, because the image or this
  // screen may be gone before the fade ends.
  engine::ComponentRef<engine::UIImage> ref = background;
  engine::Tweens& tweens = GetEngine().GetTweens();
  tweens
      .To(
          bg->GetEntity().Ref(), [ref] { return ref ? ref->color.a : 1.f; },
          [ref](float a) {
            if (ref) ref->color.a = a;
          },
          1.f, 0.5f)
      .OnComplete([self = engine::ComponentRef<LevelOutcomeScreen>(this)] {
        if (self) self->ShowElements();
      });
}

void LevelOutcomeScreen::ShowElements() {
  if (engine::Entity* b = button.Get()) b->SetActive(true);
  if (engine::Entity* t = text.Get()) t->SetActive(true);
  watchShown_ = GetEngine().CanWatchAttempt();
}

void LevelOutcomeScreen::WatchAgain() {
  // Once the screen's own button is pressed the next scene is on its way: nothing to watch.
  if (pressed_) return;
  GetEngine().WatchAttemptAgain();
}

// Here y grows upwards. A button from y 300 to 400 is 100 high, so the plate's top is 300 - 50 =
// 250 and its bottom 250 - 80 = 170.
std::optional<engine::Rect> LevelOutcomeScreen::WatchAgainRect() const {
  const engine::Entity* b = button.Get();
  if (!watchShown_ || !b || !b->ActiveInHierarchy()) return std::nullopt;
  engine::Engine& e = GetEngine();
  std::optional<engine::Rect> r =
      engine::ScreenRect(*b, e.GetInput().ScreenWidth(), e.GetInput().ScreenHeight());
  if (!r) return std::nullopt;
  // As wide as the button, a little lower, and below it by half its height.
  const float height = r->Size().y * 0.8f;
  const float top = r->min.y - r->Size().y * 0.5f;
  return engine::Rect{{r->min.x, top - height}, {r->max.x, top}};
}

void LevelOutcomeScreen::OnUpdate() {
  std::optional<engine::Rect> r = WatchAgainRect();
  if (!r) return;
  const engine::Input& input = GetEngine().GetInput();
  // A click: pressed and released on it.
  if (input.PointerDown()) watchArmed_ = r->Contains(input.PointerPosition());
  if (!input.PointerUp() || !watchArmed_) return;
  // Cleared before the position is checked, so a press that slides off the plate is spent.
  watchArmed_ = false;
  if (!r->Contains(input.PointerPosition())) return;
  GetEngine().GetAudio().Play("button", 0.8f);
  WatchAgain();
}

void LevelOutcomeScreen::OnOverlay() {
  std::optional<engine::Rect> r = WatchAgainRect();
  if (!r) return;
  engine::Engine& e = GetEngine();
  const float screenHeight = static_cast<float>(e.GetInput().ScreenHeight());
  engine::OverlayLabel plate;
  plate.x = r->min.x;
  // The overlay counts y down from the top: on a screen 1000 high, a plate top at 250 becomes 750.
  plate.y = screenHeight - r->max.y;
  plate.width = r->Size().x;
  plate.height = r->Size().y;
  plate.background = {0.85f, 0.88f, 0.95f, 1};
  e.GetOverlay().Label(plate);
  // The text centred on the plate (the overlay's text is about 0.65 of its size a letter).
  const std::string text = "WATCH AGAIN";
  engine::OverlayLabel label;
  // A plate 80 high gives 33.6, cut to 33; the 11 letters then count as 0.65 * 363, about 236
  // wide.
  label.fontSize = static_cast<int>(plate.height * 0.42f);
  label.text = text;
  label.color = {0.1f, 0.1f, 0.15f, 1};
  label.width = 0.65f * static_cast<float>(label.fontSize * text.size());
  label.height = static_cast<float>(label.fontSize) * 1.2f;
  label.x = plate.x + (plate.width - label.width) * 0.5f;
  label.y = plate.y + (plate.height - label.height) * 0.5f;
  e.GetOverlay().Label(label);
}

}  // namespace game
