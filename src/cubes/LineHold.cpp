/*
 * Combines line entry, plank contacts and frame time into one hold timer.
 */
#include "cubes/LineHold.h"

#include "platform/core/Entity.h"

namespace game {

void LineHold::EnterLine(engine::Entity& line) {
  line_ = line.Ref();
}

void LineHold::LeaveLine(const engine::Entity& line) {
  if (line_.Get() == &line) line_ = {};
}

void LineHold::PlankContactEnd() {
  // An unmatched end must not take the count below zero, which Advance would treat as contact.
  if (plankContacts_ > 0) --plankContacts_;
}

engine::Entity* LineHold::Advance(float dt) {
  engine::Entity* line = line_.Get();
  if (done_ || !line || plankContacts_ == 0) {
    held_ = 0;
    return nullptr;
  }
  held_ += dt;
  if (held_ < kHeldSeconds) return nullptr;
  done_ = true;
  return line;
}

}  // namespace game
