#pragma once
// What the success and failure screens share: the background fades up to opaque over 0.5 s,
// then the button and the caption appear.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Tween.h"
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
  /// Activates `button`, then `text`.
  void ShowElements();

  static void Declare(engine::TypeBuilder<LevelOutcomeScreen>& t) {
    t.Field("text", &LevelOutcomeScreen::text)
        .Field("button", &LevelOutcomeScreen::button)
        .Field("background", &LevelOutcomeScreen::background)
        .Operation("ShowElements", &LevelOutcomeScreen::ShowElements);
  }

 protected:
  /// True from the first press of the screen's button: one press acts, later ones are ignored.
  bool pressed_ = false;
};

}  // namespace game
