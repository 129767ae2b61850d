#pragma once
// Reload while designing (`ricochet --dev` in the window): between frames it watches the files
// the running level was built from (its own, the scene templates it extends, its template files)
// and rebuilds the level when one of them changes on disk. A bad edit leaves the running level
// as it is and keeps the loader's error line, which the window shows over the game until a good
// edit replaces the level.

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
  explicit LevelReloader(engine::Engine& engine);
  /// Between frames only. Looks at the files every `pollFrames` calls; when one changed since the
  /// level was built (or since the last failed try), rebuilds it. Returns true when it did.
  bool Poll(int pollFrames = 20);
  /// The loader's error line of the last failed rebuild; empty once a rebuild succeeds.
  const std::string& Error() const { return error_; }
  /// Adds the error line, if any, to this frame's overlay labels (before the frame is drawn),
  /// in rows that fit a screen `screenWidth` pixels wide.
  void DrawError(engine::Overlay& overlay, int screenWidth) const;

 private:
  struct Watched {
    std::string path;
    std::filesystem::file_time_type time;
  };
  void Snapshot(const engine::Scene& scene);
  bool Changed();

  engine::Engine& engine_;
  std::vector<Watched> files_;
  std::string error_;
  int calls_ = 0;
};

}  // namespace game
