#pragma once
// Whether a number cube is held on the failure line by the plank. A landed cube creeps on into
// the plank, which stops it; the plank reaches no further back than the line's volume, so a cube
// stopped there would rest across the line, its warning mark up, for as long as the player stood
// still, never leaving the volume on the player's side and never failing the level. Held there
// without a break for `kHeldSeconds`, the cube counts as having got past the line.
//
// The cube reports its entries into and exits from the line's volume and the beginning and end
// of its plank contacts, and advances the hold every frame.

#include "platform/core/Handles.h"

namespace engine {
class Entity;
}

namespace game {

class LineHold {
 public:
  /// How long a hold lasts before the cube counts as past the line, seconds.
  static constexpr float kHeldSeconds = 1.f;

  /// The cube entered the volume of `line`, the failure line's entity.
  void EnterLine(engine::Entity& line);
  /// The cube left the volume of `line`.
  void LeaveLine(const engine::Entity& line);
  /// A contact with the plank began or ended.
  void PlankContactBegin() { ++plankContacts_; }
  void PlankContactEnd();

  /// Adds `dt` seconds while the cube is in the line's volume and touches the plank (a break
  /// starts the hold again). Returns the line's entity in the frame the hold completes, once;
  /// nullptr otherwise.
  engine::Entity* Advance(float dt);

 private:
  engine::EntityRef line_;
  int plankContacts_ = 0;
  float held_ = 0;
  bool done_ = false;
};

}  // namespace game
