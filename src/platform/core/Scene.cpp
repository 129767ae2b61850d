#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/Handles.h"
#include "platform/data/CopyContext.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;

// How many components ahead a tick-list visit fetches into the cache.
constexpr size_t kVisitPrefetch = 4;
}  // namespace

Scene::Scene(Engine& engine, std::string name, int index, std::string path)
    : engine_(engine),
      name_(std::move(name)),
      index_(index),
      path_(std::move(path)),
      physics_(std::make_unique<PhysicsWorld>(*this)) {}

Scene::~Scene() {
  Teardown();
  // Components may still refer to the physics world while they are freed. In creation order with
  // every library (clear() alone frees back to front in libc++).
  for (std::unique_ptr<Entity>& e : entities_) e.reset();
  entities_.clear();
  physics_.reset();
}

// --- tick lists -----------------------------------------------------------------------------

void Scene::TickList::Add(Component* c) {
  if (!items.empty() && items.back().order > c->order_) unsorted = true;
  items.push_back({c->order_, c});
}

void Scene::TickList::Remove(Component* c, bool iterating) {
  if (unsorted && !iterating) Tidy();
  auto it = items.end();
  if (unsorted) {
    it = std::find_if(items.begin(), items.end(), [c](const Item& i) { return i.c == c; });
  } else {
    it = std::lower_bound(items.begin(), items.end(), c->order_,
                          [](const Item& i, uint64_t o) { return i.order < o; });
    if (it != items.end() && it->c != c) it = items.end();
  }
  if (it == items.end()) return;
  it->c = nullptr;  // a tombstone keeps its order, so the list stays searchable
  ++holes;
}

void Scene::TickList::Tidy() {
  if (holes) {
    items.erase(std::remove_if(items.begin(), items.end(), [](const Item& i) { return !i.c; }),
                items.end());
    holes = 0;
  }
  if (unsorted) {
    // A component switched on again is added behind ones created after it: the list is sorted
    // up to the first such entry, so only the rest is sorted and then merged in, rather than a
    // long list (a crowd of balls) sorted whole each time. Stable throughout, as one sort is.
    const auto byOrder = [](const Item& a, const Item& b) { return a.order < b.order; };
    const auto tail = std::is_sorted_until(items.begin(), items.end(), byOrder);
    std::stable_sort(tail, items.end(), byOrder);
    std::inplace_merge(items.begin(), tail, items.end(), byOrder);
    unsorted = false;
  }
}

// --- creation -------------------------------------------------------------------------------

Entity* Scene::NewEntity(const std::string& name, Entity* parent, bool isTemplate) {
  std::unique_ptr<Entity> e(new Entity());
  Entity* raw = e.get();
  raw->name_ = name;
  raw->scene_ = this;
  raw->id_ = EntitySlots::Acquire(raw);
  raw->serial_ = engine_.NextEntitySerial();
  raw->isTemplate_ = isTemplate || (parent && parent->isTemplate_);
  raw->parent_ = parent;
  if (parent)
    parent->children_.push_back(raw);
  else if (!raw->isTemplate_)
    roots_.push_back(raw);
  entities_.push_back(std::move(e));
  return raw;
}

void Scene::MakeLive(const std::vector<Entity*>& batch) {
  // Tops of the batch: entities whose parent was live before it.
  std::vector<Entity*> tops;
  for (Entity* e : batch)
    if (!e->parent_ || e->parent_->built_) tops.push_back(e);
  for (Entity* e : batch) e->built_ = true;
  for (Entity* e : tops)
    if (!e->destroyRequested_) e->RefreshActive(e->parent_ ? e->parent_->activeInHierarchy_ : true);
}

void Scene::GoLive() {
  std::vector<Entity*> batch;
  batch.swap(pendingBatch_);
  MakeLive(batch);
}

Entity* Scene::CreateEntity(const std::string& name, Entity* parent) {
  Entity* e = NewEntity(name, parent, false);
  MakeLive({e});
  return e;
}

Entity* Scene::Copy(Entity* src, Entity* parent, bool asTemplate, detail::CopyContext& ctx,
                    std::vector<Entity*>& batch) {
  Entity* dst = NewEntity(src->name_, parent, asTemplate);
  dst->tag_ = src->tag_;
  dst->layer_ = src->layer_;
  dst->activeSelf_ = src->activeSelf_;
  dst->localPosition_ = src->localPosition_;
  dst->localRotation_ = src->localRotation_;
  dst->localEuler_ = src->localEuler_;
  dst->localScale_ = src->localScale_;
  dst->templateName_ = src->templateName_;
  ctx.entities[src] = dst;
  batch.push_back(dst);
  for (auto& c : src->components_) {
    if (!c->type_) {
      engine_.GetLog().Line("scene: cannot copy component of unregistered class on '" + src->name_ +
                            "'");
      continue;
    }
    std::unique_ptr<Component> copy = c->type_->Create();
    Component* raw = copy.get();
    dst->AddComponentImpl(std::move(copy));
    ctx.components[c.get()] = raw;
  }
  // Index loop over a snapshot size: copying never adds to the source's children.
  for (size_t i = 0, n = src->children_.size(); i < n; ++i)
    Copy(src->children_[i], dst, asTemplate, ctx, batch);
  return dst;
}

Entity* Scene::CopyTree(Entity* src, Entity* parent, bool asTemplate, std::vector<Entity*>& batch) {
  detail::CopyContext ctx;
  Entity* root = Copy(src, parent, asTemplate, ctx, batch);
  // Fields after every entity exists, so that references inside the tree can be remapped.
  for (auto& [from, to] : ctx.components)
    for (const FieldInfo& f : from->type_->Fields()) f.codec->Copy(f.Get(to), f.Get(from), ctx);
  return root;
}

Entity* Scene::Instantiate(const Template& t, Vec3 position, Quat rotation, Entity* parent) {
  return Spawn(t, parent, true, position, rotation);
}

Entity* Scene::Instantiate(const Template& t, Entity* parent) {
  return Spawn(t, parent, false, {}, {});
}

Entity* Scene::Spawn(const Template& t, Entity* parent, bool placed, Vec3 position, Quat rotation) {
  Entity* src = t.Get();
  if (!src || tearingDown_) return nullptr;
  // A spawn that spawns again (directly or through a chain) must not grow without end: past
  // the caps, copies are refused with one log line until some of them are gone.
  std::vector<Entity*> tree;
  CollectDepthFirst(src, tree);
  if (spawnedAlive_ + tree.size() > kMaxSpawnedEntities)
    return RefuseSpawn(kSpawnEntities, std::to_string(spawnedAlive_) +
                                           " spawned entities are alive, the most a scene holds "
                                           "is " +
                                           std::to_string(kMaxSpawnedEntities) +
                                           "; not spawning '" + src->name_ +
                                           "' until some are gone");
  const size_t colliders = physics_->ColliderCount();
  if (colliders + PhysicsWorld::CollidersOf(tree) > PhysicsWorld::kMaxColliders)
    return RefuseSpawn(kSpawnColliders, std::to_string(colliders) +
                                            " colliders are in the physics, the most a scene "
                                            "holds is " +
                                            std::to_string(PhysicsWorld::kMaxColliders) +
                                            "; not spawning '" + src->name_ +
                                            "' until some are gone");
  // Copies that go as fast as they come never reach the caps: the rate is bounded too.
  const double now = engine_.Time();
  if (now >= spawnSecond_ + 1 || now < spawnSecond_) {
    spawnSecond_ = now;
    spawnsThisSecond_ = 0;
  }
  if (spawnsThisSecond_ >= kMaxSpawnsPerSecond)
    return RefuseSpawn(kSpawnRate, std::to_string(kMaxSpawnsPerSecond) +
                                       " copies in a second, the most a scene makes; not "
                                       "spawning '" +
                                       src->name_ + "' for the rest of the second");
  refusals_[kSpawnEntities].logged = false;
  ++spawnsThisSecond_;
  std::vector<Entity*> batch;
  Entity* root = CopyTree(src, parent, false, batch);
  for (Entity* e : batch) e->spawned_ = true;
  spawnedAlive_ += batch.size();
  if (root->templateName_.empty()) root->templateName_ = src->name_;
  if (placed) {
    root->SetPosition(position);
    root->SetRotation(rotation);
  }
  // Tested first: the record's fields copy strings even when nothing is written.
  if (engine_.GetTrace().Enabled())
    engine_.GetTrace().Record("spawn", {{"entity", root->Name()},
                                        {"id", static_cast<int>(root->Serial())},
                                        {"template", root->templateName_},
                                        {"position", root->Position()}});
  MakeLive(batch);
  return root;
}

Entity* Scene::RefuseSpawn(SpawnLimit limit, const std::string& line) {
  constexpr double kQuietSeconds = 2;
  SpawnRefusal& r = refusals_[limit];
  const double now = engine_.Time();
  if (!r.logged || (limit != kSpawnEntities && (now >= r.at + kQuietSeconds || now < r.at)))
    engine_.GetLog().Line("scene '" + name_ + "': " + line);
  r.logged = true;
  r.at = now;
  return nullptr;
}

// --- activation -----------------------------------------------------------------------------

void Scene::ActivateComponent(Component* c) {
  if (c->activated_) return;
  if (!c->created_) {
    c->created_ = true;
    c->OnCreated();
    if (!c->entity_->activeInHierarchy_) return;  // OnCreated switched its entity off
  }
  c->activated_ = true;
  if (c->callbacks_ & kHasUpdate) updaters_.Add(c);
  if (c->callbacks_ & kHasFixedUpdate) fixedUpdaters_.Add(c);
  if (c->callbacks_ & kHasOverlay) overlays_.Add(c);
  if (!c->started_) pendingStart_.push_back(ComponentRef<Component>(c));
  c->OnActivated();
}

void Scene::DeactivateComponent(Component* c) {
  if (!c->activated_) return;
  c->activated_ = false;
  if (c->callbacks_ & kHasUpdate) updaters_.Remove(c, iterating_);
  if (c->callbacks_ & kHasFixedUpdate) fixedUpdaters_.Remove(c, iterating_);
  if (c->callbacks_ & kHasOverlay) overlays_.Remove(c, iterating_);
  if (c->startedRoutine_) engine_.Routines().StopOwnedBy(c);
  c->OnDeactivated();
}

// --- frame steps ----------------------------------------------------------------------------

bool Scene::RunPendingStarts() {
  if (pendingStart_.empty()) return false;
  std::vector<ComponentRef<Component>> batch;
  batch.swap(pendingStart_);
  for (auto& ref : batch) {
    Component* c = ref.Get();
    if (!c || !c->activated_ || c->started_) continue;
    c->started_ = true;
    c->OnStart();
  }
  return true;
}

void Scene::StartBeforeDrawing() {
  // Starts may spawn or switch on more; a template that spawns itself in its start must not
  // hold the frame for good, so the chain is followed a bounded number of rounds.
  constexpr int kMaxRounds = 16;
  for (int round = 0; round < kMaxRounds && RunPendingStarts(); ++round) {
  }
}

template <typename F>
void Scene::Visit(TickList& list, F&& call) {
  list.Tidy();
  iterating_ = true;
  // Entries added during the visit are not visited; removed ones leave a null in place.
  const size_t n = list.items.size();
  const auto visit = [&](size_t i) {
    Component* c = list.items[i].c;
    if (c && c->started_) call(c);
  };
  // Components lie apart on the heap and a visit is mostly waiting for them: ask for one a few
  // places ahead while this one runs (the last few have none ahead).
  size_t i = 0;
  for (; i + kVisitPrefetch < n; ++i) {
    __builtin_prefetch(list.items[i + kVisitPrefetch].c);
    visit(i);
  }
  for (; i < n; ++i) visit(i);
  iterating_ = false;
}

void Scene::FixedUpdate() {
  Visit(fixedUpdaters_, [](Component* c) { c->OnFixedUpdate(); });
}

void Scene::Update() {
  Visit(updaters_, [](Component* c) { c->OnUpdate(); });
}

void Scene::DrawOverlay() {
  Visit(overlays_, [](Component* c) { c->OnOverlay(); });
}

// --- destruction ----------------------------------------------------------------------------

void Scene::Destroy(Entity* e) {
  if (!e || e->destroyRequested_ || &e->GetScene() != this) return;
  e->destroyRequested_ = true;
  destroyQueue_.push_back(e->Ref());
}

void Scene::DestroyAfter(Entity* e, float seconds) {
  if (!e) return;
  timedDestroys_.push_back({engine_.Time() + seconds, e->Ref()});
}

void Scene::CollectDepthFirst(Entity* e, std::vector<Entity*>& out) const {
  out.push_back(e);
  for (Entity* c : e->children_) CollectDepthFirst(c, out);
}

void Scene::DestroyNow(Entity* root, bool record) {
  if (record && engine_.GetTrace().Enabled())
    engine_.GetTrace().Record("destroy", {{"entity", root->Name()},
                                          {"id", static_cast<int>(root->Serial())},
                                          {"template", root->templateName_},
                                          {"position", root->Position()}});
  std::vector<Entity*> tree;
  CollectDepthFirst(root, tree);
  for (Entity* e : tree) {
    e->destroyRequested_ = true;
    if (e->activeInHierarchy_) {
      e->activeInHierarchy_ = false;
      for (size_t i = 0; i < e->components_.size(); ++i)
        DeactivateComponent(e->components_[i].get());
    }
  }
  for (Entity* e : tree)
    for (size_t i = 0; i < e->components_.size(); ++i)
      if (e->components_[i]->created_) e->components_[i]->OnDestroyed();
  // Detach and free the slots: from here on, every handle to the tree reads as none. A
  // teardown clears the top-level list once at the end instead (erasing each root from it
  // would cost the square of their number).
  if (root->parent_ || !tearingDown_) {
    auto& siblings = root->parent_ ? root->parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), root), siblings.end());
  }
  for (Entity* e : tree) {
    EntitySlots::Release(e->id_);
    e->id_ = {};
    e->dead_ = true;
    if (e->spawned_) --spawnedAlive_;
    dead_.push_back(e);
  }
}

void Scene::FlushDestroyed() {
  if (!timedDestroys_.empty()) {
    double now = engine_.Time();
    std::vector<TimedDestroy> keep;
    for (auto& td : timedDestroys_) {
      if (now + kTimeEpsilon >= td.at)
        Destroy(td.entity.Get());
      else if (td.entity.Get())
        keep.push_back(td);
    }
    timedDestroys_.swap(keep);
  }
  // OnDestroyed callbacks may destroy more: keep going until the queue is empty.
  while (!destroyQueue_.empty()) {
    std::vector<EntityRef> batch;
    batch.swap(destroyQueue_);
    for (EntityRef r : batch)
      if (Entity* e = r.Get()) DestroyNow(e, true);
  }
  if (!dead_.empty()) FreeDead();
}

void Scene::FreeDead() {
  // The entity list is in creation order, which is the order of serial numbers, so each dead
  // entity is found by a binary search: a pass that read every entity would cost more than the
  // rest of the flush.
  std::vector<size_t> at;
  at.reserve(dead_.size());
  for (const Entity* d : dead_) {
    auto it = std::lower_bound(
        entities_.begin(), entities_.end(), d->serial_,
        [](const std::unique_ptr<Entity>& e, uint64_t serial) { return e->serial_ < serial; });
    const bool listed = it != entities_.end() && it->get() == d;
    assert(listed && "a dead entity is missing from its scene's entity list");
    if (listed) at.push_back(static_cast<size_t>(it - entities_.begin()));
  }
  dead_.clear();
  if (at.empty()) return;
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  // The live ones after the first dead close up in order; the dead keep theirs in `dead`.
  std::vector<std::unique_ptr<Entity>> dead;
  dead.reserve(at.size());
  size_t kept = at.front(), next = 0;
  for (size_t i = at.front(); i < entities_.size(); ++i) {
    if (next < at.size() && at[next] == i) {
      dead.push_back(std::move(entities_[i]));
      ++next;
    } else {
      entities_[kept++] = std::move(entities_[i]);
    }
  }
  entities_.resize(kept);
  // Components freed here, in creation order, after every callback ran. One by one: clear()
  // destroys front to back in libstdc++ but back to front in libc++.
  for (std::unique_ptr<Entity>& e : dead) e.reset();
}

void Scene::Teardown() {
  if (tearingDown_) return;
  tearingDown_ = true;
  std::vector<Entity*> roots = roots_;
  for (Entity* r : roots)
    if (!r->dead_) DestroyNow(r, false);  // an OnDestroyed may have destroyed a later root
  roots_.clear();
  for (auto& e : entities_)
    if (!e->dead_) {  // template trees
      EntitySlots::Release(e->id_);
      e->id_ = {};
      e->dead_ = true;
      dead_.push_back(e.get());
    }
  engine_.Routines().StopScene(this);
  destroyQueue_.clear();
  timedDestroys_.clear();
  pendingStart_.clear();
}

// --- lookups --------------------------------------------------------------------------------

Entity* Scene::FindWithTag(const std::string& tag) const {
  Entity* found = nullptr;
  ForEachActive([&](Entity* e) {
    if (!found && e->tag_ == tag) found = e;
  });
  return found;
}

std::vector<Entity*> Scene::FindAllWithTag(const std::string& tag) const {
  std::vector<Entity*> out;
  ForEachActive([&](Entity* e) {
    if (e->tag_ == tag) out.push_back(e);
  });
  return out;
}

Entity* Scene::Find(const std::string& name) const {
  Entity* found = nullptr;
  ForEachActive([&](Entity* e) {
    if (!found && e->name_ == name) found = e;
  });
  return found;
}

Entity* Scene::TemplateFile(const std::string& path) const {
  auto it = templateFiles_.find(path);
  return it == templateFiles_.end() ? nullptr : it->second;
}

}  // namespace engine
