/*
 * Keeps a tree of scene objects consistent: which entity is whose child, which are active, and
 * where each stands in the world. Placement setters write local values and mark the world
 * placement of the subtree dirty; the next read derives it again from the parents. A change of
 * active state runs down the subtree and has the scene activate or deactivate the components on
 * the way. Components reach their scene through the entity, so they must be attached before asking
 * for it.
 */
#include "platform/core/Entity.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/Handles.h"
#include "platform/core/Scene.h"
#include "platform/time/Routine.h"

namespace engine {

// --- handles --------------------------------------------------------------------------------

EntityRef::EntityRef(const Entity* e) : id_(e ? e->Id() : EntityId{}) {}

Component::~Component() = default;

Scene& Component::GetScene() const {
  return entity_->GetScene();
}
bool Component::IsActive() const {
  return entity_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  startedRoutine_ = true;
  return GetEngine().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  GetEngine().Routines().Stop(handle);
}

// --- entity ---------------------------------------------------------------------------------

Entity::~Entity() {
  // The slot goes first, so handles to this entity and its components already read as none while
  // the component destructors run. Generation 0 means no id was ever issued.
  if (id_.generation) EntitySlots::Release(id_);
  // Components go in the order they were added, whatever order the standard library's vector
  // would destroy them in.
  for (auto& c : components_) c.reset();
}

void Entity::SetLayer(int layer) {
  assert(layer >= 0 && layer < 32 && "layers are 0..31");
  layer_ = std::clamp(layer, 0, 31);
}

void Entity::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Until the build has finished, or once destruction is requested, only the flag is stored and no
  // callback runs.
  if (!built_ || destroyRequested_) return;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Entity::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !isTemplate_;
  // An unchanged result ends the walk here, since nothing below can change through this entity. A
  // child switched off by itself thus stays untouched when its parent is switched on.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Index loops: a callback may add components or children, or flip this entity again (then
  // that nested call has done the rest of the work).
  for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
    if (now)
      scene_->ActivateComponent(components_[i].get());
    else
      scene_->DeactivateComponent(components_[i].get());
  }
  for (size_t i = 0; i < children_.size() && activeInHierarchy_ == now; ++i)
    children_[i]->RefreshActive(now);
}

void Entity::SetParent(Entity* parent, bool keepWorld) {
  assert(parent != this && (!parent || !parent->IsDescendantOf(this)) && "parenting cycle");
  if (parent == parent_) return;
  // Read before the parent changes, as these are derived through the old one. The reads also clean
  // this entity, so the later dirty mark is not skipped.
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();
  auto& oldList = parent_ ? parent_->children_ : scene_->roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  parent_ = parent;
  MarkWorldDirty();
  if (parent) {
    parent->children_.push_back(this);
  } else if (!isTemplate_) {
    scene_->roots_.push_back(this);
  }
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
    // Divides the parent's scale out per axis: world 6 under a parent of 2 stores 3. Under a
    // parent scale of 0 the world value is stored as it is, avoiding a division by zero.
    SetLocalScale(
        {ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z});
  }
  if (built_ && !destroyRequested_) RefreshActive(parent ? parent->activeInHierarchy_ : true);
}

bool Entity::IsDescendantOf(const Entity* ancestor) const {
  // Starts at the parent, so an entity is not its own descendant.
  for (const Entity* e = parent_; e; e = e->parent_)
    if (e == ancestor) return true;
  return false;
}

void Entity::MarkSubtreeDirty() {
  worldDirty_ = true;
  for (Entity* c : children_) c->MarkWorldDirty();
}

void Entity::ComputeWorld() const {
  // The same arithmetic as deriving each from the parents on every read, done once.
  if (parent_) {
    // Reading the parent's rotation and scale cleans the ancestors first, which keeps the rule
    // that everything below a dirty entity is dirty.
    worldPosition_ = parent_->TransformPoint(localPosition_);
    worldRotation_ = parent_->Rotation() * localRotation_;
    worldScale_ = parent_->LossyScale() * localScale_;
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

void Entity::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Entity::SetRotation(Quat world) {
  // Takes the parent's turn off the left: world yaw 120 under a parent at yaw 90 gives local yaw
  // 30.
  localRotation_ = parent_ ? parent_->Rotation().Inverse() * world : world;
  MarkWorldDirty();
  UpdateEulerFromRotation();
}

void Entity::SetLocalEulerAngles(Vec3 degrees) {
  localEuler_ = degrees;
  localRotation_ = Quat::Euler(degrees);
  MarkWorldDirty();
}

void Entity::UpdateEulerFromRotation() {
  localEuler_ = localRotation_.ToEuler();
}

Vec3 Entity::TransformPoint(Vec3 local) const {
  Vec3 p = localRotation_ * (local * localScale_) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Entity::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = localRotation_.Inverse() * (p - localPosition_);
  // An axis scaled to 0 has no inverse and yields 0.
  return {localScale_.x ? p.x / localScale_.x : 0.f, localScale_.y ? p.y / localScale_.y : 0.f,
          localScale_.z ? p.z / localScale_.z : 0.f};
}

Component* Entity::AddComponentImpl(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->entity_ = this;
  raw->engine_ = &scene_->GetEngine();
  raw->order_ = scene_->NextComponentOrder();
  if (!raw->type_) raw->type_ = scene_->GetEngine().Registry().Find(std::type_index(typeid(*raw)));
  // Merged before activation, so callbacks that run there already see the full mask.
  callbacks_ |= raw->CallbackMask();
  components_.push_back(std::move(c));
  if (built_ && activeInHierarchy_) scene_->ActivateComponent(raw);
  return raw;
}

Entity* Entity::FindChild(const std::string& name) const {
  if (name_ == name) return const_cast<Entity*>(this);
  for (Entity* c : children_)
    if (Entity* f = c->FindChild(name)) return f;
  return nullptr;
}

}  // namespace engine
