#pragma once
// Generational handles: a reference to an entity or a component that reads as none once the
// entity has been destroyed. Components hold these, never raw pointers kept past a frame.

#include <cstdint>

namespace engine {

class Entity;
class Component;

/// {slot, generation} of an entity; generation 0 is never issued, so a default id is none.
struct EntityId {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend bool operator==(EntityId, EntityId) = default;
};

/// Handle to an entity. Cheap to copy; `Get()` is a slot lookup and a generation compare.
class EntityRef {
 public:
  EntityRef() = default;
  explicit EntityRef(const Entity* e);
  explicit EntityRef(EntityId id) : id_(id) {}

  /// The entity, or nullptr once it is destroyed (or for a default handle).
  Entity* Get() const;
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
