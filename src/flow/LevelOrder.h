#pragma once
// Which level scene follows which, worked out from the scene list's length. Index 0 is the
// entry scene and the level scenes follow. The levels are played in order up to the last one;
// leaving the one before the last switches to random order for good (the last is still played
// next), and from then on every next level is drawn from the first two thirds of the level
// scenes, never the one just played; a sequential step past the last scene (a hand-edited store)
// is drawn the same way. With the shipped list of 13 (12 levels): the random switch
// is made leaving scene 11, and the draws are among scenes 1 to 8.

#include <string>

namespace game {

class LevelOrder {
 public:
  /// The shortest scene list the order works with: the redraw that avoids the scene just played
  /// needs a random range of at least three scenes.
  static constexpr int kMinimumScenes = 6;

  /// Leaving a scene of this index or above in sequential order switches to random order.
  static int RandomFrom(int sceneCount) { return sceneCount - 2; }
  /// Random order draws among the scenes 1 to this.
  static int RandomLast(int sceneCount) { return (sceneCount - 1) * 2 / 3; }
  /// "" when a list of `sceneCount` scenes works, else why not (for a load error).
  static std::string CheckSceneList(int sceneCount);
};

}  // namespace game
