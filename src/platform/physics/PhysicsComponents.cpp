/*
 * Connects the physics to level loading. Registration binds the component names to their classes
 * and hooks a settings reader and a whole-scene check into SceneLoader. The reader applies keys to
 * the scene's world one at a time, so an error can leave earlier keys applied; the loader then
 * discards that scene.
 */
#include "platform/physics/PhysicsComponents.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Json.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsLimits.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

namespace {
// m/s² along each axis; far beyond it a step's speeds overflow.
constexpr double kMaxGravity = 1e4;

bool IsLayer(const nlohmann::json& v) {
  return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31;
}
}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Register<Rigidbody>("Rigidbody");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  SceneLoader::RegisterSettings("physics", ReadPhysicsSettings);
  SceneLoader::RegisterCheck("physics", CheckPhysicsLimits);
}

std::string ReadPhysicsSettings(Scene& scene, const detail::Json& settings) {
  const nlohmann::json& doc = settings.value;
  if (!doc.is_object()) return "expected an object, got " + detail::Describe(doc);
  PhysicsWorld& world = scene.Physics();
  for (auto& [key, v] : doc.items()) {
    if (key == "gravity") {
      if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
          !v[2].is_number())
        return "\"gravity\": expected an array of 3 numbers, got " + detail::Describe(v);
      // All three numbers are checked before gravity is set, so a bad one leaves it unchanged. The
      // check is made in double, ahead of the narrowing to float, and its negated form also
      // refuses NaN. [0, -20000, 0] fails with "number 1 out of range".
      for (size_t i = 0; i < 3; ++i)
        if (!(std::fabs(v[i].get<double>()) <= kMaxGravity))
          return "\"gravity\": number " + std::to_string(i) +
                 " out of range, expected from -1e4 to 1e4";
      world.SetGravity({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
    } else if (key == "queriesHitTriggers") {
      if (!v.is_boolean())
        return "\"queriesHitTriggers\": expected true or false, got " + detail::Describe(v);
      world.queriesHitTriggers = v.get<bool>();
    } else if (key == "ignoreLayerCollisions") {
      if (!v.is_array())
        return "\"ignoreLayerCollisions\": expected an array of [layer, layer] pairs, got " +
               detail::Describe(v);
      for (size_t i = 0; i < v.size(); ++i) {
        const nlohmann::json& pair = v[i];
        if (!pair.is_array() || pair.size() != 2 || !IsLayer(pair[0]) || !IsLayer(pair[1]))
          return "\"ignoreLayerCollisions\": entry " + std::to_string(i) +
                 ": expected two layers from 0 to 31, got " + detail::Excerpt(pair);
        // Entries can only switch pairs off. [3, 3] keeps the colliders of layer 3 from meeting
        // each other, and since the matrix is symmetric, [2, 5] also covers [5, 2].
        world.SetLayersCollide(pair[0].get<int>(), pair[1].get<int>(), false);
      }
    } else {
      // Refusing unknown keys makes a misspelt setting fail the load instead of quietly leaving
      // the default in force.
      return "unknown key \"" + key +
             "\" (known: gravity, queriesHitTriggers, ignoreLayerCollisions)";
    }
  }
  return {};
}

}  // namespace engine
