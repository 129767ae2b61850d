#pragma once
// Builds a scene from its level file (and the template files it names). All or nothing: on an
// error the scene under construction is discarded and the error names the file, the entity path,
// the component and the field.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Entity;
class Scene;
namespace detail {
struct Json;
}

/// Reads a scene-level settings block (e.g. "physics"); returns an error text or "".
using SceneSettingsReader = std::function<std::string(Scene&, const detail::Json&)>;
/// Checks a built scene as a whole, given its entities (active or not, without templates);
/// returns an error text or "".
using SceneCheck = std::function<std::string(const std::vector<Entity*>&)>;

class SceneLoader {
 public:
  /// Fills `scene` (empty, not yet live) from the file at `path`. Returns "" or one error line.
  /// `levelsDir` is the directory template paths are relative to.
  static std::string Load(Engine& engine, Scene& scene, const std::string& path,
                          const std::string& levelsDir);
  /// Lets an engine subsystem own a top-level key of scene files.
  static void RegisterSettings(const std::string& key, SceneSettingsReader reader);
  /// Lets an engine subsystem refuse scenes beyond its limits, once every entity is built.
  static void RegisterCheck(const std::string& name, SceneCheck check);
  /// Files the game reads are at most this large.
  static constexpr uintmax_t kMaxFileBytes = 16u << 20;
  /// Reads a whole file; returns false (and sets `error`) when it cannot be read, is not a
  /// regular file or is larger than kMaxFileBytes.
  static bool ReadFile(const std::string& path, std::string& text, std::string& error);

 private:
  friend class SceneBuilder;
  static std::map<std::string, SceneSettingsReader>& Settings();
  static std::map<std::string, SceneCheck>& Checks();
};

}  // namespace engine
