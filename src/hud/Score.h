#pragma once
// The score counter: the text itself holds the score ("SCORE: 0"); points from the hub add up.

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/UIText.h"

namespace game {

class Score : public engine::Component {
 public:
  /// The UI text on this entity, looked up when the component is created.
  engine::ComponentRef<engine::UIText> text;

  void OnCreated() override;
  void OnStart() override;
  /// Handler of onAddScore: adds `score` to the first run of digits of the text.
  void ChangeText(int score);

  /// "SCORE: " and the first run of digits in `current` plus `score` (a text without digits
  /// counts as 0; sums beyond the int range stop at its ends).
  static std::string Add(const std::string& current, int score);
};

}  // namespace game
