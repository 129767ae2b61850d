#pragma once
// Internal: the slot table behind entity handles. One table serves every scene of the process,
// so a handle stays safe across scene changes; slots are reused with a new generation.

#include <vector>

#include "platform/core/Handles.h"

namespace engine {

class EntitySlots {
 public:
  static EntityId Acquire(Entity* e);
  /// Frees the slot: every handle to it reads as none from now on.
  static void Release(EntityId id);
  static Entity* Lookup(EntityId id) {
    auto& s = Table();
    if (id.index >= s.size()) return nullptr;
    const Slot& slot = s[id.index];
    return slot.generation == id.generation ? slot.entity : nullptr;
  }

 private:
  struct Slot {
    Entity* entity = nullptr;
    uint32_t generation = 0;
  };
  static std::vector<Slot>& Table();
  static std::vector<uint32_t>& FreeList();
};

}  // namespace engine
