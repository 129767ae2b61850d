#pragma once
// What the success and failure screens share: the background fades up to opaque over 0.5 s,
// then the button and the caption appear, and below the button, where attempts are recorded,
// WATCH AGAIN, which plays the attempt just finished again in place.
//
// WATCH AGAIN is drawn on the overlay and takes its own clicks, with no entity of its own: an
// entity in the screens' templates would take entity numbers and change every trace of a level
// that shows a screen, though the game plays the same.

#include <optional>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"

namespace game {

class LevelOutcomeScreen : public engine::Component {
 public:
  /// The caption; inactive in the template.
  engine::EntityRef text;
  /// The button; inactive in the template.
  engine::EntityRef button;
  /// The full-size background image whose alpha fades up to 1.
  engine::ComponentRef<engine::UIImage> background;

  void OnStart() override;
  void OnUpdate() override;
  void OnOverlay() override;
  /// Activates `button`, then `text`; WATCH AGAIN shows with them.
  void ShowElements();
  /// Plays the attempt just finished again in place; the screen is back when it has played.
  void WatchAgain();

  static void Declare(engine::TypeBuilder<LevelOutcomeScreen>& t) {
    t.Field("text", &LevelOutcomeScreen::text)
        .Field("button", &LevelOutcomeScreen::button)
        .Field("background", &LevelOutcomeScreen::background)
        .Operation("ShowElements", &LevelOutcomeScreen::ShowElements)
        .Operation("WatchAgain", &LevelOutcomeScreen::WatchAgain);
  }

 protected:
  /// True from the first press of the screen's button: one press acts, later ones are ignored.
  bool pressed_ = false;

 private:
  // WATCH AGAIN's rectangle in screen pixels (origin bottom-left), below `button`; none while
  // hidden.
  std::optional<engine::Rect> WatchAgainRect() const;
  bool watchShown_ = false;
  bool watchArmed_ = false;  // pressed on WATCH AGAIN, not yet released
};

}  // namespace game
