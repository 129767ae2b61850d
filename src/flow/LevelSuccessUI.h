#pragma once
// The success screen. Its button moves on to the next level scene: in order to the last one,
// then at random among the first two thirds, never the one just played (see LevelOrder).

#include "flow/LevelOutcomeScreen.h"

namespace game {

class LevelSuccessUI : public LevelOutcomeScreen {
 public:
  /// The next-level button. A press while the next scene loads is ignored, so a double tap
  /// cannot skip a level.
  void NextLevel();

  static void Declare(engine::TypeBuilder<LevelSuccessUI>& t) {
    t.Inherit<LevelOutcomeScreen>().Operation("NextLevel", &LevelSuccessUI::NextLevel);
  }
};

}  // namespace game
