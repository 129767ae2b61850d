#pragma once
// Reload while designing (`ricochet --dev` in the window): between frames it watches the files
// the running level was built from (its own, the scene templates it extends, its template files)
// and rebuilds the level when one of them changes on disk. A bad edit leaves the running level
// as it is and keeps the loader's error line. An edit that loads but that the level validator
// finds fault with (an enemy count the waves cannot meet, tuning that disagrees with the ball
// template...) is loaded all the same, so that what plays is what the file says, and its
// problem lines are kept. The window shows both on a plate below the HUD until an edit clears
// them.

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Overlay;
class Scene;
}  // namespace engine

namespace game {

class LevelReloader {
 public:
  /// Watches the engine's level from now on; the running level is checked at once.
  explicit LevelReloader(engine::Engine& engine);
  /// Between frames only. Looks at the files every `pollFrames` calls; when one changed since the
  /// level was built (or since the last failed try), rebuilds it. Returns true when it did.
  bool Poll(int pollFrames = 20);
  /// The loader's error line of the last failed rebuild; empty once a rebuild succeeds.
  const std::string& Error() const { return error_; }
  /// The level validator's lines for the running level, one per problem; empty when it has none.
  const std::vector<std::string>& Problems() const { return problems_; }
  /// Adds the error line and the problem lines, if any, to this frame's overlay labels (before
  /// the frame is drawn): a plate across a `screenWidth` x `screenHeight` screen, below the
  /// running level's HUD, with the lines broken into rows that fit its width.
  void Draw(engine::Overlay& overlay, int screenWidth, int screenHeight) const;

 private:
  struct Watched {
    std::string path;
    std::filesystem::file_time_type time;
  };
  struct Trial {
    std::string error;
    std::vector<std::string> problems;
  };
  void Snapshot(const engine::Scene& scene);
  bool Changed();
  // Builds the file of `scene` aside, not played, and checks what was built.
  Trial Build(const engine::Scene& scene);

  engine::Engine& engine_;
  std::vector<Watched> files_;
  std::string error_;
  std::vector<std::string> problems_;
  int calls_ = 0;
  // A level went live that this reloader did not build (the next level, a restart of another
  // file): its problems are looked up at the next poll.
  bool checkLive_ = false;
  bool reloading_ = false;
};

}  // namespace game
