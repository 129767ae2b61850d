#include "platform/core/Handles.h"

namespace engine {

EntityId EntitySlots::Acquire(Entity* e) {
  if (table_.empty()) table_.push_back({});  // slot 0, which a default id names
  uint32_t index;
  if (!freeList_.empty()) {
    index = freeList_.back();
    freeList_.pop_back();
  } else {
    index = static_cast<uint32_t>(table_.size());
    table_.push_back({});
  }
  Slot& s = table_[index];
  if (++s.generation == 0) s.generation = 1;
  s.entity = e;
  return {index, s.generation};
}

void EntitySlots::Release(EntityId id) {
  if (id.index == 0 || id.index >= table_.size() || table_[id.index].generation != id.generation)
    return;
  table_[id.index].entity = nullptr;
  // Bump now so that stale handles read as none even before the slot is reused.
  if (++table_[id.index].generation == 0) table_[id.index].generation = 1;
  freeList_.push_back(id.index);
}

}  // namespace engine
