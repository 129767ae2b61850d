#pragma once
// Internal: the slot table behind entity handles. One table serves every scene of the process,
// so a handle stays safe across scene changes; slots are reused with a new generation.

#include <cstdint>

#include "platform/core/Handles.h"
#include "platform/core/StaticArray.h"

namespace engine {

class EntitySlots {
 public:
  static EntityId Acquire(Entity* e);
  /// Frees the slot: every handle to it reads as none from now on.
  static void Release(EntityId id);
  /// The entity in the slot, or nullptr when the handle's generation is not the slot's. Inline:
  /// every handle read comes through here.
  static Entity* Lookup(EntityId id) {
    if (id.index >= table_.size()) return nullptr;
    const Slot& slot = table_[id.index];
    return slot.generation == id.generation ? slot.entity : nullptr;
  }

 private:
  struct Slot {
    Entity* entity = nullptr;
    uint32_t generation = 0;
  };
  // Constant-initialised: they exist before any static object could make an entity and outlive
  // every such object. Slot 0 is never issued (the first Acquire puts it in).
  static inline constinit StaticArray<Slot> table_{};
  static inline constinit StaticArray<uint32_t> freeList_{};
};

}  // namespace engine
