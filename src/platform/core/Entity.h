#pragma once
// A scene object: name, tag, layer, active flag, parent and children, placement, components.
// The scene owns entities; an entity owns its components.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Handles.h"
#include "platform/core/Math.h"

namespace engine {

class Scene;
class Component;

class Entity {
 public:
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  ~Entity();

  // --- identity -------------------------------------------------------------------------------
  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  /// Physics layer, 0..31.
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  EntityId Id() const { return id_; }
  EntityRef Ref() const { return EntityRef(id_); }
  /// Serial number of creation within the engine run; stable between identical runs.
  uint64_t Serial() const { return serial_; }
  /// Path of the template this entity was copied from ("" when it was not spawned).
  const std::string& TemplateName() const { return templateName_; }
  Scene& GetScene() const { return *scene_; }

  // --- activation -----------------------------------------------------------------------------
  /// The entity's own flag.
  bool ActiveSelf() const { return activeSelf_; }
  /// True when this entity and all its ancestors are active (and it is not a template).
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Switches the entity on or off. Components get `OnActivated` / `OnDeactivated` at once;
  /// safe from any callback.
  void SetActive(bool active);
  /// True for the entities of a template file: never active, only copied.
  bool IsTemplate() const { return isTemplate_; }
  /// True once `Scene::Destroy` was asked for it (it goes at the end of the frame).
  bool IsDestroyRequested() const { return destroyRequested_; }

  // --- hierarchy ------------------------------------------------------------------------------
  Entity* Parent() const { return parent_; }
  const std::vector<Entity*>& Children() const { return children_; }
  /// Re-parents, keeping the world placement when `keepWorld` is true. nullptr makes a root.
  void SetParent(Entity* parent, bool keepWorld = true);
  bool IsDescendantOf(const Entity* ancestor) const;

  // --- placement ------------------------------------------------------------------------------
  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkWorldDirty();
  }
  void SetLocalRotation(Quat q) {
    localRotation_ = q;
    MarkWorldDirty();
  }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkWorldDirty();
  }
  /// World placement, derived from the parents'. Kept from one read to the next until this
  /// entity or an ancestor is moved or re-parented.
  Vec3 Position() const {
    UpdateWorld();
    return worldPosition_;
  }
  Quat Rotation() const {
    UpdateWorld();
    return worldRotation_;
  }
  /// World scale as the product of local scales (no shear).
  Vec3 LossyScale() const {
    UpdateWorld();
    return worldScale_;
  }
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  Vec3 Forward() const { return Rotation() * Vec3{0, 0, 1}; }
  Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }
  Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }
  /// Local rotation as Euler degrees (z, then x, then y), kept as written so that tweens of
  /// full turns (0 to 360) work.
  Vec3 LocalEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 degrees);
  /// World point of a local point.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // --- components -----------------------------------------------------------------------------
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  /// The callbacks (Component::CallbackMask bits) that any of its components overrides.
  uint32_t ComponentCallbacks() const { return callbacks_; }
  /// First component of type T on this entity, or nullptr.
  template <typename T>
  T* GetComponent() const;
  /// On this entity or the nearest ancestor that has one.
  template <typename T>
  T* GetComponentInParent() const;
  /// On this entity or the first descendant (depth first) that has one.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  /// Adds a component built by the caller. On an active entity it is created and activated at
  /// once; otherwise when the entity is first activated.
  template <typename T>
  T* AddComponent(std::unique_ptr<T> c);
  template <typename T, typename... A>
  T* AddComponent(A&&... args) {
    return AddComponent(std::make_unique<T>(std::forward<A>(args)...));
  }
  /// Depth-first search of this entity's subtree by name (this entity included).
  Entity* FindChild(const std::string& name) const;

 private:
  friend class Scene;
  friend class SceneBuilder;
  Entity() = default;
  Component* AddComponentImpl(std::unique_ptr<Component> c);
  void RefreshActive(bool parentActive);
  void UpdateEulerFromRotation();
  /// Forgets the kept world placement of this entity and its subtree. A dirty entity's
  /// descendants are all dirty (a read cleans the ancestors first), so the walk stops there.
  void MarkWorldDirty() {
    if (!worldDirty_) MarkSubtreeDirty();
  }
  void MarkSubtreeDirty();
  void UpdateWorld() const {
    if (worldDirty_) ComputeWorld();
  }
  void ComputeWorld() const;

  std::string name_;
  std::string tag_;
  int layer_ = 0;
  EntityId id_;
  uint64_t serial_ = 0;
  std::string templateName_;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  bool isTemplate_ = false;  // part of a template tree: never active, never found by lookups
  bool built_ = false;       // components get callbacks only once the scene build finished
  bool dead_ = false;        // destroyed; freed at the end of the frame
  bool spawned_ = false;     // made by Scene::Instantiate (counted against its cap)
  Entity* parent_ = nullptr;
  std::vector<Entity*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
  // The world placement as last derived; valid while worldDirty_ is false.
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable bool worldDirty_ = true;
  std::vector<std::unique_ptr<Component>> components_;
  uint32_t callbacks_ = 0;  // of every component added (components leave only with the entity)
};

}  // namespace engine

#include "platform/core/Component.h"

namespace engine {

template <typename T>
T* Entity::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <typename T>
T* Entity::GetComponentInParent() const {
  for (const Entity* e = this; e; e = e->parent_)
    if (T* t = e->GetComponent<T>()) return t;
  return nullptr;
}

template <typename T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Entity* c : children_) {
    if (!includeInactive && !c->activeSelf_) continue;
    if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <typename T>
T* Entity::AddComponent(std::unique_ptr<T> c) {
  c->callbacks_ = Component::CallbacksOf<T>();
  return static_cast<T*>(AddComponentImpl(std::move(c)));
}

}  // namespace engine
