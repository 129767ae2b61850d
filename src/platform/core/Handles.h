#pragma once
// Generational handles: a reference to an entity or a component that reads as none once the
// entity has been destroyed. Components hold these, never raw pointers kept past a frame.

#include <cstdint>

#include "platform/core/StaticArray.h"

namespace engine {

class Entity;
class Component;

/// {slot, generation} of an entity; generation 0 is never issued, so a default id is none.
struct EntityId {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend bool operator==(EntityId, EntityId) = default;
};

/// Internal: the slot table behind entity handles. One table serves every scene of the process,
/// so a handle stays safe across scene changes; slots are reused with a new generation. Declared
/// here so that every handle read is an inline slot lookup.
class EntitySlots {
 public:
  static EntityId Acquire(Entity* e);
  /// Frees the slot: every handle to it reads as none from now on.
  static void Release(EntityId id);
  /// The entity in the slot, or nullptr when the handle's generation is not the slot's.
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

/// Handle to an entity. Cheap to copy; `Get()` is a slot lookup and a generation compare.
class EntityRef {
 public:
  EntityRef() = default;
  explicit EntityRef(const Entity* e);
  explicit EntityRef(EntityId id) : id_(id) {}

  /// The entity, or nullptr once it is destroyed (or for a default handle).
  Entity* Get() const { return EntitySlots::Lookup(id_); }
  explicit operator bool() const { return Get() != nullptr; }
  Entity* operator->() const { return Get(); }
  EntityId Id() const { return id_; }
  friend bool operator==(const EntityRef& a, const EntityRef& b) { return a.id_ == b.id_; }

 private:
  EntityId id_;
};

/// Handle to a component of type T. Components live exactly as long as their entity, so the
/// entity's handle tells whether the pointer is still good.
template <typename T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* c);  // NOLINT: implicit from a live component is the common case
  T* Get() const { return entity_.Get() ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  EntityRef Entity() const { return entity_; }
  friend bool operator==(const ComponentRef& a, const ComponentRef& b) {
    return a.entity_ == b.entity_ && a.ptr_ == b.ptr_;
  }

 private:
  EntityRef entity_;
  T* ptr_ = nullptr;
};

}  // namespace engine
