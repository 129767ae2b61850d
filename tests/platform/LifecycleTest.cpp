// The engine contract: callback order on scene build and spawn, deferred destruction,
// activation, lookups and template copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestEngine.h"

using testing_support::CallLog;
using testing_support::Recorder;
using testing_support::TestGame;
using Log = std::vector<std::string>;

namespace {
// A top-level entity by name, templates included (lookups skip those).
engine::Entity* Root(engine::Scene& s, const std::string& name) {
  // Walks the roots themselves because Find passes over inactive entities, and the template the
  // tests want is inactive.
  for (engine::Entity* r : s.Roots())
    if (r->Name() == name) return r;
  return nullptr;
}
}  // namespace

TEST(Lifecycle, SceneBuildCreatesAndActivatesInFileOrderBeforeAnyStart) {
  TestGame g;
  g.Load("lifecycle.json");
  // Inactive entities (B, its child C, the template) are not created yet.
  EXPECT_EQ(CallLog(), (Log{"a:Created", "a:Activated", "d:Created", "d:Activated", "e1:Created",
                            "e1:Activated", "e2:Created", "e2:Activated"}));
  // The log is shared by all recorders and keeps growing, so it is emptied before each step whose
  // calls are to be compared exactly.
  CallLog().clear();
  g.Run(1);
  EXPECT_EQ(CallLog(), (Log{"a:Start", "d:Start", "e1:Start", "e2:Start"}));
  CallLog().clear();
  g.Run(1);
  EXPECT_TRUE(CallLog().empty()) << "start runs once";
}

TEST(Lifecycle, ActivationCreatesOnceAndStartsOnce) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  g.Run(1);
  CallLog().clear();
  // B is inactive and Find would not return it, so it is taken by its place among the roots; the
  // test depends on the order of entities in lifecycle.json.
  engine::Entity* b = s.Roots()[1];
  b->SetActive(true);
  EXPECT_EQ(CallLog(), (Log{"b:Created", "b:Activated", "c:Created", "c:Activated"}));
  CallLog().clear();
  // No frame has run since the activation, so neither B nor C has started yet. The check after the
  // next activation relies on this.
  b->SetActive(false);
  EXPECT_EQ(CallLog(), (Log{"b:Deactivated", "c:Deactivated"}));
  CallLog().clear();
  b->SetActive(true);
  g.Run(1);
  EXPECT_EQ(CallLog(), (Log{"b:Activated", "c:Activated", "b:Start", "c:Start"}))
      << "an entity deactivated before its first frame starts once it is back";
  auto* rb = b->GetComponent<Recorder>();
  // One frame has run since B came back, so its start and its first update fall in the same frame.
  EXPECT_EQ(rb->updates, 1);
  b->SetActive(false);
  g.Run(3);
  EXPECT_EQ(rb->updates, 1) << "inactive components get no updates";
}

TEST(Lifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  g.Run(1);
  engine::Entity* d = s.Find("D");
  // Handles are taken while both entities live, because the raw pointer d may not be used once the
  // frame has ended.
  engine::EntityRef dRef = d->Ref(), eRef = s.Find("E")->Ref();
  CallLog().clear();
  s.Destroy(d);
  s.Destroy(d);  // twice is harmless
  EXPECT_TRUE(dRef) << "still alive until the end of the frame";
  EXPECT_TRUE(CallLog().empty());
  g.Run(1);
  EXPECT_FALSE(dRef);
  EXPECT_FALSE(eRef) << "children go with their parent";
  // The whole subtree is deactivated before the first OnDestroyed runs, and both passes go from
  // parent to child.
  EXPECT_EQ(CallLog(), (Log{"d:Deactivated", "e1:Deactivated", "e2:Deactivated", "d:Destroyed",
                            "e1:Destroyed", "e2:Destroyed"}));
  EXPECT_EQ(s.FindAllWithTag("Group").size(), 0u);
  // Two requests for D and the loss of its child still leave a single trace line.
  EXPECT_EQ(g.TraceLines("destroy").size(), 1u);
}

TEST(Lifecycle, DestroyedEntityStillUpdatesInItsLastFrame) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  g.Run(1);
  engine::EntityRef d = s.Find("D")->Ref();
  s.Destroy(s.Find("D"));
  CallLog().clear();
  // The switch is static and so shared by all tests; left on, it would add Update entries to the
  // logs that later tests compare exactly.
  Recorder::logTicks = true;
  g.Run(1);
  Recorder::logTicks = false;
  EXPECT_FALSE(d);
  // The updates stand before the deactivations, which shows that the pending destruction is
  // carried out after the frame's update pass.
  EXPECT_EQ(CallLog(), (Log{"a:Update", "d:Update", "e1:Update", "e2:Update", "d:Deactivated",
                            "e1:Deactivated", "e2:Deactivated", "d:Destroyed", "e1:Destroyed",
                            "e2:Destroyed"}));
}

TEST(Lifecycle, DestroyingInsideOnDestroyedCascadesInTheSameFrame) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  struct Chain : engine::Component {
    engine::EntityRef next;
    // Runs while the scene is already carrying out destructions, so the request for the next
    // entity arrives in the middle of that work. The handle reads null if the entity has gone, and
    // then nothing is asked for.
    void OnDestroyed() override {
      if (auto* n = next.Get()) GetScene().Destroy(n);
    }
  };
  s.Find("D")->AddComponent<Chain>()->next = s.Find("A")->Ref();
  engine::EntityRef a = s.Find("A")->Ref();
  s.Destroy(s.Find("D"));
  g.Run(1);
  // One frame was enough for both D and A. If only the requests known at the start of the flush
  // were handled, A would still be alive here.
  EXPECT_FALSE(a);
}

TEST(Lifecycle, DestroyedEntitiesAreFreedInCreationOrderAndTheRestKeepTheirs) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  // Logs when its entity is freed, which is when the entity's components are.
  struct Freed : engine::Component {
    std::string name;
    // The destructor marks the moment of freeing itself, which the OnDestroyed callback could not
    // show.
    ~Freed() override { CallLog().push_back(name + ":Freed"); }
  };
  auto make = [&](const std::string& name, engine::Entity* parent = nullptr) {
    engine::Entity* e = s.CreateEntity(name, parent);
    e->AddComponent<Freed>()->name = name;
    return e;
  };
  std::vector<engine::Entity*> made;
  for (const char* name : {"N1", "N2", "N3", "N4", "N5", "N6"}) made.push_back(make(name));
  // The child is the last one created although its parent is the third, so creation order and tree
  // order differ and the test can tell them apart.
  make("N3child", made[2]);  // made after N6, freed after it too
  g.Run(1);
  CallLog().clear();
  // Asked for out of creation order.
  s.Destroy(made[4]);
  s.Destroy(made[1]);
  s.Destroy(made[2]);
  g.Run(1);
  // The requests came as N5, N2, N3. The frees follow creation instead, and N3child comes after N5
  // rather than next to its parent.
  EXPECT_EQ(CallLog(), (Log{"N2:Freed", "N3:Freed", "N5:Freed", "N3child:Freed"}));
  std::vector<std::string> left;
  // The names made here begin with N, which separates them from the entities of the level.
  for (const auto& e : s.Entities())
    if (e->Name().front() == 'N') left.push_back(e->Name());
  EXPECT_EQ(left, (Log{"N1", "N4", "N6"}));
  EXPECT_EQ(s.Entities().front()->Name(), "A") << "the level's entities stay where they were";
  CallLog().clear();
  s.Destroy(made[5]);
  g.Run(1);
  EXPECT_EQ(CallLog(), (Log{"N6:Freed"})) << "each flush frees only its own dead";
}

TEST(Lifecycle, LoadedReferencesPointAtTheirEntitiesAndComponents) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  auto* rd = s.Find("D")->GetComponent<Recorder>();
  // link refers to an entity and peer to a component, so both kinds of reference are checked after
  // loading.
  EXPECT_EQ(rd->link.Get(), s.Find("E"));
  EXPECT_EQ(rd->peer.Get(), s.Find("A")->GetComponent<Recorder>());
}

TEST(Lifecycle, LookupsFindActiveEntitiesOnly) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  engine::Entity* e = s.Find("E");
  EXPECT_EQ(e->GetComponentInParent<Recorder>()->label, "e1") << "own entity first";
  EXPECT_EQ(s.Find("D")->GetComponentInChildren<Recorder>()->label, "d");
  EXPECT_EQ(s.FindObjectOfType<Recorder>()->label, "a");
  EXPECT_EQ(s.FindObjectsOfType<Recorder>().size(), 4u)
      << "a, d, e1, e2: inactive ones are not found";
  EXPECT_EQ(s.Find("C"), nullptr);
  EXPECT_EQ(s.Find("Tmpl"), nullptr);
  EXPECT_EQ(s.FindAllWithTag("Group").size(), 2u);
  // E carries the same tag as D, so switching it off must leave D as the only match.
  s.Find("E")->SetActive(false);
  EXPECT_EQ(s.FindWithTag("Group"), s.Find("D"));
  EXPECT_EQ(s.FindAllWithTag("Group").size(), 1u);
}

TEST(Lifecycle, TemplateCopyRemapsInnerReferencesAndKeepsOuterOnes) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  g.Run(1);
  engine::Entity* tmpl = Root(s, "Tmpl");
  ASSERT_NE(tmpl, nullptr);
  CallLog().clear();
  engine::Entity* copy = s.Instantiate(engine::Template(tmpl->Ref()), {1, 2, 3}, {});
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->ActiveSelf()) << "a copy keeps its template's own active flag";
  copy->SetActive(true);
  // The log was cleared before the copy was made, so these entries also show that Instantiate
  // called nothing on an inactive copy; creation waited for SetActive.
  EXPECT_EQ(CallLog(), (Log{"t:Created", "t:Activated", "t2:Created", "t2:Activated"}));
  auto* rt = copy->GetComponent<Recorder>();
  engine::Entity* child = copy->Children().at(0);
  // In the template, link names the template's own child. The copy must point at its own child
  // instead, or the two would act on each other's entities.
  EXPECT_EQ(rt->link.Get(), child) << "inner entity reference remapped";
  EXPECT_EQ(child->GetComponent<Recorder>()->peer.Get(), rt)
      << "inner component reference remapped";
  // A lies outside the copied subtree and has no counterpart in the copy, so the reference stays
  // as it is.
  EXPECT_EQ(rt->peer.Get(), s.Find("A")->GetComponent<Recorder>()) << "outer reference kept";
  EXPECT_EQ(copy->Position(), (engine::Vec3{1, 2, 3}));
  EXPECT_NE(copy->Serial(), tmpl->Serial());
  CallLog().clear();
  g.Run(1);
  EXPECT_EQ(CallLog(), (Log{"t:Start", "t2:Start"})) << "a spawn starts in the next frame";
}

TEST(Lifecycle, SceneChangeDestroysEverythingAndHandlesReadNone) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  engine::EntityRef a = s.Find("A")->Ref();
  engine::ComponentRef<Recorder> ra(s.Find("A")->GetComponent<Recorder>());
  CallLog().clear();
  // The second load replaces the scene, so s must not be used from here on; only the handles can
  // still be asked.
  g.Load("lifecycle.json");
  EXPECT_FALSE(a);
  EXPECT_FALSE(ra);
  // Old scene torn down (deactivated, destroyed) before the new one is created.
  ASSERT_GE(CallLog().size(), 2u);
  EXPECT_EQ(CallLog().front(), "a:Deactivated");
  auto firstCreate = std::find(CallLog().begin(), CallLog().end(), "a:Created");
  auto lastDestroy = std::find(CallLog().begin(), CallLog().end(), "e2:Destroyed");
  // Both iterators point into the same log, so the smaller one is the earlier call. If e2 had not
  // been destroyed, the search would give end() and the comparison would fail.
  EXPECT_LT(lastDestroy, firstCreate);
}

namespace {
// The bodies are empty because only the fact that a callback is overridden counts.
struct OnlyEnds : engine::Component {
  void OnContactEnd(const engine::Collision&) override {}
  void OnTriggerExit(const engine::TriggerEvent&) override {}
};
struct Updating : engine::Component {
  void OnUpdate() override {}
  void OnContactBegin(const engine::Collision&) override {}
};
// Overrides one callback and inherits two, so its bits must be the union of its own and its
// base's.
struct Derived : Updating {
  void OnContactPersist(const engine::Collision&) override {}
};
}  // namespace

// The frame loop and the physics events skip components by these bits, so a class must get
// exactly the bits of the callbacks it (or a base) overrides.
TEST(CallbackBits, FollowTheOverrides) {
  using engine::Component;
  EXPECT_EQ(Component::CallbacksOf<OnlyEnds>(), engine::kHasContactEnd | engine::kHasTriggerExit);
  EXPECT_EQ(Component::CallbacksOf<Updating>(), engine::kHasUpdate | engine::kHasContactBegin);
  EXPECT_EQ(Component::CallbacksOf<Derived>(),
            engine::kHasUpdate | engine::kHasContactBegin | engine::kHasContactPersist);
}

TEST(Lifecycle, SpawnsStopAtTheCapWithOneLogLineAndResumeWhenCopiesGo) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  g.Run(1);
  engine::Entity* tmpl = Root(s, "Tmpl");
  ASSERT_NE(tmpl, nullptr);
  const engine::Template t(tmpl->Ref());
  // The cap counts entities, not copies, so a template weighs as much as its subtree. With one
  // child a copy takes 2, and 20000 / 2 gives 10000 copies.
  const size_t perCopy = 1 + tmpl->Children().size();
  std::vector<engine::Entity*> copies;
  // The loop ends when a spawn is refused with null; the assert inside ends it too if the cap
  // should not hold. The copies are inactive like their template and count all the same.
  while (engine::Entity* e = s.Instantiate(t)) {
    copies.push_back(e);
    ASSERT_LE(copies.size() * perCopy, engine::Scene::kMaxSpawnedEntities);
  }
  EXPECT_EQ(copies.size(), engine::Scene::kMaxSpawnedEntities / perCopy);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.Instantiate(t), nullptr);
  auto capLines = [&] {
    size_t n = 0;
    for (const std::string& l : g.E().GetLog().Lines())
      if (l.find("spawned entities are alive, the most a scene holds is 20000; not spawning "
                 "'Tmpl'") != std::string::npos)
        ++n;
    return n;
  };
  EXPECT_EQ(capLines(), 1u) << "one line, not one per refused spawn";
  // The room is freed only when the frame ends, so a frame must run before the next spawn can
  // succeed.
  s.Destroy(copies.back());
  g.Run(1);
  EXPECT_NE(s.Instantiate(t), nullptr) << "room again once a copy is gone";
  EXPECT_EQ(s.Instantiate(t), nullptr);
  // For this cap, one successful spawn is enough for the next refusal to be logged again.
  EXPECT_EQ(capLines(), 2u);
}

namespace {

// Log lines that contain `text`.
size_t LinesWith(engine::Engine& e, const std::string& text) {
  size_t n = 0;
  // The comparison adds 1 or 0, so a line counts once however often it contains the text.
  for (const std::string& l : e.GetLog().Lines()) n += l.find(text) != std::string::npos;
  return n;
}

// A template of one entity, `build` giving it its components; kept under a switched-off parent
// so that copies, spawned at the top, are active.
template <typename F>
engine::Template ShelvedTemplate(engine::Scene& s, const std::string& name, F build) {
  engine::Entity* shelf = s.CreateEntity("Shelf");
  // Switched off before the template is made, so the template's components are not activated on
  // the shelf, while its own active flag stays on for the copies.
  shelf->SetActive(false);
  engine::Entity* t = s.CreateEntity(name, shelf);
  build(*t);
  return engine::Template(t->Ref());
}

}  // namespace

TEST(Lifecycle, SpawnsStopAtTheColliderLimitWithOneLogLineAndResumeWhenCopiesGo) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  g.Run(1);
  // Static colliders at one spot: they never pair, so only their number counts.
  const engine::Template t = ShelvedTemplate(
      s, "Pebble", [](engine::Entity& e) { e.AddComponent<engine::SphereCollider>(); });
  // Measured rather than assumed, and only after the template exists, so whatever the level and
  // the shelf already hold is taken off the expected number.
  const size_t before = s.Physics().ColliderCount();
  std::vector<engine::Entity*> copies;
  while (engine::Entity* e = s.Instantiate(t)) copies.push_back(e);
  EXPECT_EQ(copies.size(), engine::PhysicsWorld::kMaxColliders - before);
  EXPECT_EQ(s.Physics().ColliderCount(), engine::PhysicsWorld::kMaxColliders);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.Instantiate(t), nullptr);
  // Both numbers are the same because the physics is filled to exactly the limit before a spawn is
  // refused.
  const std::string line = std::to_string(engine::PhysicsWorld::kMaxColliders) +
                           " colliders are in the physics, the most a scene holds is " +
                           std::to_string(engine::PhysicsWorld::kMaxColliders) +
                           "; not spawning 'Pebble'";
  EXPECT_EQ(LinesWith(g.E(), line), 1u) << "one line, not one per refused spawn";
  s.Destroy(copies.back());
  g.Run(1);
  EXPECT_NE(s.Instantiate(t), nullptr) << "room again once a copy is gone";
  EXPECT_EQ(s.Instantiate(t), nullptr);
  // Unlike the cap on live entities, this limit does not log again after a single successful
  // spawn; it takes a quiet spell first.
  EXPECT_EQ(LinesWith(g.E(), line), 1u) << "copies that come and go at the limit: no new line";
  // Two quiet seconds, then the limit is met again: a line again.
  s.Destroy(copies.front());
  // 130 frames at 60 a second are about 2.2 seconds, just over the two that are needed.
  g.Run(130);
  EXPECT_NE(s.Instantiate(t), nullptr);
  EXPECT_EQ(s.Instantiate(t), nullptr);
  EXPECT_EQ(LinesWith(g.E(), line), 2u);
}

TEST(Lifecycle, AtMostSoManyCopiesASecondAndOneLogLineWhileTheRateHolds) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  g.Run(1);
  // A bare entity with no components, so the collider limit plays no part.
  const engine::Template t = ShelvedTemplate(s, "Spark", [](engine::Entity&) {});
  const std::string line = std::to_string(engine::Scene::kMaxSpawnsPerSecond) +
                           " copies in a second, the most a scene makes; not spawning 'Spark'";
  // Copies that go as fast as they come, fewer a frame than the count of live copies allows
  // (a cap of its own), until one is refused.
  const int perFrame = engine::Scene::kMaxSpawnsPerSecond * 3 / 4;
  // Returns how many copies were made before the first refusal. From a fresh second, the first
  // frame makes three quarters of the limit and the second makes the remaining quarter, then is
  // refused.
  auto spawnUntilRefused = [&] {
    int made = 0;
    for (;;) {
      for (int i = 0; i < perFrame; ++i) {
        engine::Entity* e = s.Instantiate(t);
        if (!e) return made;
        s.Destroy(e);
        ++made;
      }
      // Ends the frame so that the destroyed copies are really gone; until then they would still
      // count as alive against the other cap.
      g.Run(1);
    }
  };
  EXPECT_EQ(spawnUntilRefused(), engine::Scene::kMaxSpawnsPerSecond);
  EXPECT_EQ(LinesWith(g.E(), line), 1u);
  // Three more seconds of copies refused at the rate: still the one line.
  for (int second = 0; second < 3; ++second) {
    // Sixty frames let the one-second count run out, so the full number can be made again. The
    // refusals still come too close together to count as a quiet spell.
    g.Run(60);
    EXPECT_EQ(spawnUntilRefused(), engine::Scene::kMaxSpawnsPerSecond) << "a new second";
  }
  EXPECT_EQ(LinesWith(g.E(), line), 1u);
  // Two quiet seconds, then the rate is met again: a line again.
  g.Run(130);
  spawnUntilRefused();
  EXPECT_EQ(LinesWith(g.E(), line), 2u);
}

TEST(Lifecycle, WhatBecomesActiveDuringAFrameStartsBeforeTheFrameIsDrawn) {
  TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  g.Run(1);
  // Spawns in its update, and the spawned one's start spawns more.
  struct Spawner : engine::Component {
    // Also serves as a marker: 10 means this one was spawned by another Spawner.
    int frame = 0;
    void OnUpdate() override {
      // The spawned one counts on from 10 and so does not reach 2, which keeps the spawning from
      // going on without end. Setting frame after AddComponent works only because OnStart runs
      // later than that call.
      if (++frame == 2) GetScene().CreateEntity("Spawned")->AddComponent<Spawner>()->frame = 10;
    }
    void OnStart() override {
      // An entity created during the start pass itself, so one pass over the entities known at its
      // beginning would leave this one unstarted.
      if (frame == 10) GetScene().CreateEntity("SpawnedByStart")->AddComponent<Recorder>();
    }
  };
  s.Find("A")->AddComponent<Spawner>();
  std::vector<std::string> unstarted;
  int drawn = 0;
  g.E().SetRenderHook([&](engine::Scene& scene) {
    ++drawn;
    for (const auto& e : scene.Entities()) {
      // Inactive entities such as B and the template have rightly not started, so they are passed
      // over.
      if (!e->ActiveInHierarchy()) continue;
      for (const auto& c : e->Components())
        if (!c->Started()) unstarted.push_back(e->Name() + " in frame " + std::to_string(drawn));
    }
  });
  g.Run(4);
  // The hook holds references to unstarted and drawn, which are destroyed before g, so it is
  // removed while they still exist.
  g.E().SetRenderHook(nullptr);
  // Shows that the hook ran once a frame; had it not run, the empty list below would prove
  // nothing.
  EXPECT_EQ(drawn, 4);
  EXPECT_TRUE(unstarted.empty()) << unstarted.front();
  // Shows that the chain of spawns took place within the four frames, so the check had late
  // arrivals to look at.
  EXPECT_NE(s.Find("SpawnedByStart"), nullptr);
}

TEST(Lifecycle, AnEntitysComponentsAndASceneGoingAwayFreeInCreationOrder) {
  struct Freed : engine::Component {
    std::string name;
    ~Freed() override { CallLog().push_back(name + ":Freed"); }
  };
  {
    // The game lives in an inner block so that its end can be watched; the shared log outlives it
    // and is read afterwards.
    TestGame g;
    engine::Scene& s = g.Load("empty.json");
    engine::Entity* first = s.CreateEntity("First");
    // One entity may hold several components of the same type, here three that differ only by
    // name.
    for (const char* name : {"F1", "F2", "F3"}) first->AddComponent<Freed>()->name = name;
    s.CreateEntity("Second")->AddComponent<Freed>()->name = "S1";
    g.Run(1);
    CallLog().clear();
    s.Destroy(first);
    g.Run(1);
    EXPECT_EQ(CallLog(), (Log{"F1:Freed", "F2:Freed", "F3:Freed"})) << "one entity's components";
    s.CreateEntity("Third")->AddComponent<Freed>()->name = "T1";
    CallLog().clear();
  }  // the game, and its scene, go here
  Log freed;
  // Taking the scene down may log other calls as well, so only the entries about freeing are
  // compared.
  for (const std::string& line : CallLog())
    if (line.find(":Freed") != std::string::npos) freed.push_back(line);
  EXPECT_EQ(freed, (Log{"S1:Freed", "T1:Freed"})) << "the scene's entities when it goes";
}
