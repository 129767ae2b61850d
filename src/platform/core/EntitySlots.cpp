#include "platform/core/EntitySlots.h"

namespace engine {

std::vector<EntitySlots::Slot>& EntitySlots::Table() {
  static std::vector<Slot> table(1);  // slot 0 is never issued
  return table;
}

std::vector<uint32_t>& EntitySlots::FreeList() {
  static std::vector<uint32_t> list;
  return list;
}

EntityId EntitySlots::Acquire(Entity* e) {
  auto& table = Table();
  auto& freeList = FreeList();
  uint32_t index;
  if (!freeList.empty()) {
    index = freeList.back();
    freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(table.size());
    table.emplace_back();
  }
  Slot& s = table[index];
  if (++s.generation == 0) s.generation = 1;
  s.entity = e;
  return {index, s.generation};
}

void EntitySlots::Release(EntityId id) {
  auto& table = Table();
  if (id.index == 0 || id.index >= table.size() || table[id.index].generation != id.generation)
    return;
  table[id.index].entity = nullptr;
  // Bump now so that stale handles read as none even before the slot is reused.
  if (++table[id.index].generation == 0) table[id.index].generation = 1;
  FreeList().push_back(id.index);
}

}  // namespace engine
