#pragma once
// Checks a level's data against what the game's code takes for granted, without playing it:
// wave counts and members, ball tuning that agrees with its template, the balls a level places,
// the riser's minimum period, a wave driver above every enemy (the loader itself refuses a
// pickup without one), the bomb's layer, cube numbers that are powers of two with a colour row
// for every number they can reach, the faller's parent placement, the player's range inside the
// walls, and templates that resolve.
// Each problem is one line naming the file, the entity, the component and the field.

#include <string>
#include <vector>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game {

class LevelValidator {
 public:
  explicit LevelValidator(engine::Engine& engine) : engine_(engine) {}
  /// Loads the scene file at `path` (not played) and returns its problems, one line each; a file
  /// that does not load gives the loader's error line.
  std::vector<std::string> Validate(const std::string& path);
  /// Validates each of `files` once, in the order they first appear (a scene list may name one
  /// file many times), and returns all their problems; `checked` is set to how many were.
  std::vector<std::string> ValidateEach(const std::vector<std::string>& files, size_t& checked);
  /// The checks alone, on a built scene whose problems are reported under `file`.
  static std::vector<std::string> Check(const engine::Scene& scene, const std::string& file);

 private:
  engine::Engine& engine_;
};

}  // namespace game
