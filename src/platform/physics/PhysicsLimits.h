#pragma once
// The physics' refusal of scene files beyond its limits, run by the loader once every entity of
// a scene is built: at most PhysicsWorld::kMaxColliders colliders, and at most
// PhysicsWorld::kMaxContactPairs pairs of them overlapping where the file places them.

#include <string>
#include <vector>

namespace engine {

class Entity;

/// "" when the entities (active or not) are within the limits, else the reason. Pairs are
/// counted as the world would form them at the first step, with each collider's bounding
/// sphere: a pair with a rigid body on at least one side, of colliders that are not parts of
/// one body.
std::string CheckPhysicsLimits(const std::vector<Entity*>& entities);

}  // namespace engine
