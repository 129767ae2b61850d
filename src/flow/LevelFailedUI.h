#pragma once
// The failure screen. Its button replays the same scene under the same level number.

#include "flow/LevelOutcomeScreen.h"

namespace game {

class LevelFailedUI : public LevelOutcomeScreen {
 public:
  /// The restart button; one press reloads the scene, later presses before it is back are ignored.
  void RestartLevel();

  static void Declare(engine::TypeBuilder<LevelFailedUI>& t) {
    t.Inherit<LevelOutcomeScreen>().Operation("RestartLevel", &LevelFailedUI::RestartLevel);
  }
};

}  // namespace game
