#pragma once
// A scene: the entities built from one level file, plus whatever is spawned into it. It owns its
// entities, their components and the scene's physics world; everything goes with the scene.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/data/Fields.h"

namespace engine {

class Engine;
class PhysicsWorld;
namespace detail {
struct CopyContext;
}

class Scene {
 public:
  Scene(Engine& engine, std::string name, int index, std::string path);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  /// Index in the scene list, or -1 for a scene loaded from a path outside it.
  int Index() const { return index_; }
  const std::string& Path() const { return path_; }
  Engine& GetEngine() const { return engine_; }
  PhysicsWorld& Physics() const { return *physics_; }

  // --- creation and destruction ---------------------------------------------------------------
  /// A new, empty, active entity (a root when `parent` is nullptr).
  Entity* CreateEntity(const std::string& name, Entity* parent = nullptr);
  /// At most this many entities made by Instantiate (counting every entity of each copy) are
  /// alive in a scene at once.
  static constexpr size_t kMaxSpawnedEntities = 20000;
  /// At most this many copies are made by Instantiate in one second of game time: as many as
  /// a scene may hold, so that copies which go as fast as they come stay bounded too.
  static constexpr int kMaxSpawnsPerSecond = 20000;
  /// Copies a template at a world position and rotation, optionally under a parent. The copy's
  /// components are created and activated at once when it is active; they start next frame.
  /// Returns nullptr when the template is gone, or (after a log line) when the copy would put
  /// the scene over kMaxSpawnedEntities, its physics over PhysicsWorld::kMaxColliders, or its
  /// copies of this second over kMaxSpawnsPerSecond.
  Entity* Instantiate(const Template& t, Vec3 position, Quat rotation, Entity* parent = nullptr);
  /// Copies a template with its own placement (local to `parent` when one is given).
  Entity* Instantiate(const Template& t, Entity* parent = nullptr);
  /// Asks for the entity and its children to go at the end of this frame. Safe from any callback;
  /// asking twice is harmless.
  void Destroy(Entity* e);
  /// Destroys the entity `seconds` of game time from now, whatever happens to whoever asked.
  void DestroyAfter(Entity* e, float seconds);

  // --- lookups (active entities only; templates are never found) ------------------------------
  Entity* FindWithTag(const std::string& tag) const;
  std::vector<Entity*> FindAllWithTag(const std::string& tag) const;
  /// The first active entity with this name, depth first in scene order.
  Entity* Find(const std::string& name) const;
  /// Any one active component of type T (the first in scene order).
  template <typename T>
  T* FindObjectOfType() const;
  template <typename T>
  std::vector<T*> FindObjectsOfType() const;
  const std::vector<Entity*>& Roots() const { return roots_; }
  /// Every live entity of the scene in creation order, templates included.
  const std::vector<std::unique_ptr<Entity>>& Entities() const { return entities_; }
  /// Depth-first visit of the active hierarchy in scene order.
  template <typename F>
  void ForEachActive(F&& f) const;

  // --- used by the engine and the loader ------------------------------------------------------
  /// A new entity that is not yet live (the loader fills it, then `FinishBuild`).
  Entity* NewEntity(const std::string& name, Entity* parent, bool isTemplate);
  /// Registers a template tree loaded from a file under its path.
  void AddTemplateFile(const std::string& path, Entity* root) { templateFiles_[path] = root; }
  Entity* TemplateFile(const std::string& path) const;
  /// Makes a batch of new entities live: OnCreated / OnActivated on the active ones, in order.
  void MakeLive(const std::vector<Entity*>& batch);
  /// The loader's entities, made live by `GoLive` once the scene replaced the old one.
  void SetPendingBatch(std::vector<Entity*> batch) { pendingBatch_ = std::move(batch); }
  /// The files the scene was built from: its own, the scenes it extends, its template files.
  const std::vector<std::string>& SourceFiles() const { return sourceFiles_; }
  void SetSourceFiles(std::vector<std::string> files) { sourceFiles_ = std::move(files); }
  void GoLive();
  /// Calls OnStart on the components activated since the last call; false when there were none.
  bool RunPendingStarts();
  /// Runs pending starts, and the starts of what those starts activate, before a frame is drawn.
  void StartBeforeDrawing();
  void FixedUpdate();
  void Update();
  /// Step 10: OnOverlay on every started component that draws labels.
  void DrawOverlay();
  /// Step 8 of the frame: timed destructions, then every requested destruction.
  void FlushDestroyed();
  /// Destroys everything (scene change). Callbacks get OnDeactivated and OnDestroyed.
  void Teardown();
  /// True from the start of Teardown on: a component's OnDestroyed can tell that its whole scene
  /// is going rather than its own entity.
  bool IsTearingDown() const { return tearingDown_; }

  // --- bookkeeping called by Entity ------------------------------------------------------------
  /// Creates (first time) and activates a component of an entity that became active.
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  uint64_t NextComponentOrder() { return ++componentOrder_; }

 private:
  struct TickList {
    struct Item {
      uint64_t order;
      Component* c;  // nullptr: removed (the order stays, so the list remains searchable)
    };
    std::vector<Item> items;
    bool unsorted = false;
    size_t holes = 0;
    void Add(Component* c);
    void Remove(Component* c, bool iterating);
    void Tidy();
  };
  template <typename F>
  void Visit(TickList& list, F&& call);
  void CollectDepthFirst(Entity* e, std::vector<Entity*>& out) const;
  void DestroyNow(Entity* root, bool record);
  // Frees the entities in dead_ and takes them off the entity list.
  void FreeDead();
  Entity* Spawn(const Template& t, Entity* parent, bool placed, Vec3 position, Quat rotation);
  friend class SceneBuilder;
  friend class Entity;
  Entity* Copy(Entity* src, Entity* parent, bool asTemplate, detail::CopyContext& ctx,
               std::vector<Entity*>& batch);
  Entity* CopyTree(Entity* src, Entity* parent, bool asTemplate, std::vector<Entity*>& batch);

  Engine& engine_;
  std::string name_;
  int index_;
  std::string path_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::vector<std::unique_ptr<Entity>> entities_;
  std::vector<Entity*> roots_;
  std::map<std::string, Entity*> templateFiles_;
  std::vector<std::string> sourceFiles_;
  TickList updaters_, fixedUpdaters_, overlays_;
  bool iterating_ = false;
  std::vector<ComponentRef<Component>> pendingStart_;
  std::vector<EntityRef> destroyQueue_;
  struct TimedDestroy {
    double at;
    EntityRef entity;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Entity*> pendingBatch_;
  uint64_t componentOrder_ = 0;
  bool tearingDown_ = false;
  // Why a spawn was refused. Each reason logs one line; the cap of live entities logs again
  // once a copy has been made since, the others once two seconds have passed without a refusal
  // (balls that come and go at the collider limit would otherwise log at every strike).
  enum SpawnLimit { kSpawnEntities, kSpawnColliders, kSpawnRate, kSpawnLimits };
  Entity* RefuseSpawn(SpawnLimit limit, const std::string& line);
  struct SpawnRefusal {
    bool logged = false;
    double at = 0;  // game time of the last refusal
  };
  size_t spawnedAlive_ = 0;  // entities made by Instantiate and not yet destroyed
  SpawnRefusal refusals_[kSpawnLimits];
  double spawnSecond_ = 0;     // game time the current second of copies began
  int spawnsThisSecond_ = 0;   // copies made since then
  std::vector<Entity*> dead_;  // destroyed, not yet freed (FlushDestroyed frees them)
};

template <typename T>
T* Scene::FindObjectOfType() const {
  T* found = nullptr;
  ForEachActive([&](Entity* e) {
    if (found) return;
    found = e->GetComponent<T>();
  });
  return found;
}

template <typename T>
std::vector<T*> Scene::FindObjectsOfType() const {
  std::vector<T*> out;
  ForEachActive([&](Entity* e) {
    for (auto& c : e->Components())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  });
  return out;
}

template <typename F>
void Scene::ForEachActive(F&& f) const {
  std::vector<Entity*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Entity* e = stack.back();
    stack.pop_back();
    if (!e->ActiveInHierarchy()) continue;
    f(e);
    for (auto it = e->Children().rbegin(); it != e->Children().rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace engine
