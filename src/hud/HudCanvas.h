#pragma once
// The level's UI root, the entity tagged "Canvas", for widgets spawned outside it.

namespace engine {
class Entity;
}

namespace game {

/// Puts `e` under the active entity tagged "Canvas", keeping its local placement values.
void MoveUnderCanvas(engine::Entity& e);

}  // namespace game
