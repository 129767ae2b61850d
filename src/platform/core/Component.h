#pragma once
// The base of every behaviour. A component overrides only the callbacks it needs; the engine
// finds out at compile time which ones those are, so a component without `OnUpdate` costs nothing
// per frame.
//
// Callback order and timing (see docs/engine.md):
//   OnCreated     once, when the entity is first active in a built scene (before any OnStart of
//                 the scene's initial entities)
//   OnActivated   after OnCreated, and each time the entity becomes active again
//   OnDeactivated each time the entity stops being active (also before OnDestroyed)
//   OnStart       once, at the start of the first frame (or fixed step) after activation
//   OnFixedUpdate every 0.02 s fixed step, before the physics step
//   OnContact*    after the physics step that found the contact
//   OnTrigger*    after the physics step that found the overlap
//   OnUpdate      every frame, after the fixed steps and the UI pointer events
//   OnPointerDown / OnPointerClick  when this entity is the topmost UI element under the pointer
//   OnOverlay     at step 10, each time the immediate-mode overlay is drawn (labels through
//                 Engine::GetOverlay())
//   OnDestroyed   at the end of the frame in which the entity was destroyed, or when its scene goes
// Every callback may create, activate, deactivate or destroy entities; destruction is deferred.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Handles.h"
#include "platform/core/Math.h"

namespace engine {

class Entity;
class Scene;
class Engine;
class ComponentType;
struct RoutineHandle;
class Routine;

/// One point of a contact, in world space.
struct ContactPoint {
  Vec3 point;
  /// Unit normal pointing from the other collider towards the receiver.
  Vec3 normal;
  /// Signed distance between the surfaces (negative when penetrating).
  float separation = 0;
};

/// What a contact callback receives. Valid only during the callback.
struct Collision {
  Entity* other = nullptr;  ///< the entity whose collider was touched
  Component* otherCollider = nullptr;
  Component* collider = nullptr;  ///< the receiver's own collider
  std::vector<ContactPoint> contacts;
};

/// What a trigger callback receives. Valid only during the callback.
struct TriggerEvent {
  Entity* other = nullptr;
  Component* otherCollider = nullptr;
};

/// A UI pointer event, in screen pixels (origin bottom-left).
struct PointerEvent {
  Vec2 position;
};

/// Bits telling which callbacks a component class overrides.
enum CallbackBits : uint32_t {
  kHasUpdate = 1u << 0,
  kHasFixedUpdate = 1u << 1,
  kHasPointerDown = 1u << 2,
  kHasPointerClick = 1u << 3,
  kHasOverlay = 1u << 4,
  kHasContactBegin = 1u << 5,
  kHasContactPersist = 1u << 6,
  kHasContactEnd = 1u << 7,
  kHasTriggerEnter = 1u << 8,
  kHasTriggerExit = 1u << 9,
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  Entity& GetEntity() const { return *entity_; }
  Scene& GetScene() const;
  Engine& GetEngine() const { return *engine_; }
  /// True when the entity is active in the hierarchy.
  bool IsActive() const;
  /// The registered type (name and fields), or nullptr for an unregistered class.
  const ComponentType* Type() const { return type_; }
  uint32_t CallbackMask() const { return callbacks_; }
  bool Started() const { return started_; }

  /// Runs a timed routine owned by this component: it runs at once up to its first wait, and
  /// stops when the entity is destroyed or deactivated, or through the returned handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);

  virtual void OnCreated() {}
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnContactBegin(const Collision&) {}
  virtual void OnContactPersist(const Collision&) {}
  virtual void OnContactEnd(const Collision&) {}
  virtual void OnTriggerEnter(const TriggerEvent&) {}
  virtual void OnTriggerExit(const TriggerEvent&) {}
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnOverlay() {}
  virtual void OnDestroyed() {}

  /// Which callbacks class T overrides, found from the types of its member pointers.
  template <typename T>
  static constexpr uint32_t CallbacksOf() {
    uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) m |= kHasUpdate;
    if (!std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>) m |= kHasFixedUpdate;
    if (!std::is_same_v<decltype(&T::OnPointerDown), void (Component::*)(const PointerEvent&)>)
      m |= kHasPointerDown;
    if (!std::is_same_v<decltype(&T::OnPointerClick), void (Component::*)(const PointerEvent&)>)
      m |= kHasPointerClick;
    if (!std::is_same_v<decltype(&T::OnOverlay), void (Component::*)()>) m |= kHasOverlay;
    using ContactFn = void (Component::*)(const Collision&);
    if (!std::is_same_v<decltype(&T::OnContactBegin), ContactFn>) m |= kHasContactBegin;
    if (!std::is_same_v<decltype(&T::OnContactPersist), ContactFn>) m |= kHasContactPersist;
    if (!std::is_same_v<decltype(&T::OnContactEnd), ContactFn>) m |= kHasContactEnd;
    using TriggerFn = void (Component::*)(const TriggerEvent&);
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerFn>) m |= kHasTriggerEnter;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerFn>) m |= kHasTriggerExit;
    return m;
  }

 private:
  friend class Entity;
  friend class Scene;
  friend class SceneBuilder;
  friend class ComponentType;
  // The flags come right after the vtable pointer: a tick-list visit reads both for every
  // component, and so needs one cache line of it.
  uint32_t callbacks_ = 0;
  bool created_ = false;
  bool activated_ = false;
  bool started_ = false;
  // Set by the first StartRoutine: a component that never started one owns no routine, so its
  // switching off need not look through every routine (a crowd's effects switch often).
  bool startedRoutine_ = false;
  Entity* entity_ = nullptr;
  Engine* engine_ = nullptr;  // the scene's engine, kept here because components ask often
  const ComponentType* type_ = nullptr;
  uint64_t order_ = 0;  // creation order within the engine run; the visiting order
};

template <typename T>
ComponentRef<T>::ComponentRef(T* c)
    : entity_(c ? EntityRef(&static_cast<const Component*>(c)->GetEntity()) : EntityRef()),
      ptr_(c) {}

}  // namespace engine
