#pragma once
// Registers the physics component classes ("Rigidbody", "BoxCollider", "SphereCollider",
// "CapsuleCollider") with level data, and the scene files' "physics" settings object.

#include <string>

namespace engine {

class ComponentRegistry;
class Scene;
namespace detail {
struct Json;
}

void RegisterPhysicsComponents(ComponentRegistry& registry);

/// Reads a scene's "physics" object into its world: "gravity" (3 numbers),
/// "queriesHitTriggers" (bool) and "ignoreLayerCollisions" (pairs of layers 0..31 that never
/// meet). Returns an error text, or "" on success.
std::string ReadPhysicsSettings(Scene& scene, const detail::Json& settings);

}  // namespace engine
