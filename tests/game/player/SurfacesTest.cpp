// Level surfaces: the failure line, the ball decals, the axis diagnostic. Contacts are handed to
// the components as the physics world would deliver them.

#include <gtest/gtest.h>

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "player/CrossLine.h"
#include "player/Dots.h"
#include "player/RicochetedColliders.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

// A scene with a CrossLine entity at z -5. The constructor runs one frame so that the component
// has started before a test hands it an exit. Entities made by Mover belong to the scene, and they
// are placed directly at their z without any movement.
struct SurfaceRig {
  TestGame g;
  engine::Scene* s = nullptr;
  engine::Entity* line = nullptr;
  SurfaceRig() {
    s = &g.Load("flow/hub.json");
    line = s->CreateEntity("CrossLine");
    line->SetTag("CrossLine");
    line->SetPosition({0, 0, -5});
    line->AddComponent<game::CrossLine>();
    g.Run(1);
  }
  engine::Entity* Mover(const char* tag, float z) {
    engine::Entity* e = s->CreateEntity(tag);
    e->SetTag(tag);
    e->SetPosition({0, 0, z});
    return e;
  }
  // Calls the callback directly, so no body or collider is needed; the second member of the event
  // stays null.
  void Exit(engine::Entity* e) {
    line->GetComponent<game::CrossLine>()->OnTriggerExit({e, nullptr});
  }
  // Counts every raised event, not just failures, so a test that expects 0 also proves that
  // nothing else was raised.
  size_t Failures() { return g.TraceLines("raise").size(); }
};

}  // namespace

TEST(CrossLine, AnEnemyLeavingOnThePlayersSideFailsTheLevelOnce) {
  struct Case {
    const char* tag;
    float z;
    size_t failures;
  };
  // The line stands at z -5 and the comparison is strict: -5.01 is past it and fails the level,
  // exactly -5 does not. The Ball and Boost rows lie well past the line, so it is their tag alone
  // that keeps them from counting.
  const Case cases[] = {{"Enemy", -5.01f, 1},
                        {"Enemy", -5.f, 0},
                        {"Enemy", -4.f, 0},
                        {"Ball", -6.f, 0},
                        {"Boost", -6.f, 0}};
  // Each case gets a new rig, because the failure is raised once per line and the trace would
  // carry over from one row to the next.
  for (const Case& c : cases) {
    SurfaceRig r;
    r.Exit(r.Mover(c.tag, c.z));
    EXPECT_EQ(r.Failures(), c.failures) << c.tag << " at z " << c.z;
  }
  SurfaceRig r;
  r.Exit(r.Mover("Enemy", -6));
  r.Exit(r.Mover("Enemy", -7));
  EXPECT_EQ(r.Failures(), 1u) << "a second enemy crossing raises nothing further";
  EXPECT_NE(r.g.TraceText().find(R"("event":"onLevelFailed")"), std::string::npos);
}

TEST(RicochetedColliders, EachBallStrikeLeavesItsOwnDecalForItsTime) {
  TestGame g;
  engine::Scene& s = g.Load("flow/hub.json");
  engine::Entity* decalTemplate = s.CreateEntity("Decal");
  // Inactive, so that the template stays out of play and serves just as the source of the copies.
  decalTemplate->SetActive(false);
  engine::Entity* wall = s.CreateEntity("Wall");
  auto* rc = wall->AddComponent<game::RicochetedColliders>();
  rc->ballDecalVFX = engine::Template(decalTemplate->Ref());
  rc->destroyTime = 0.5f;
  engine::Entity* ball = s.CreateEntity("Ball");
  ball->SetTag("Ball");
  engine::Entity* enemy = s.CreateEntity("Enemy");
  enemy->SetTag("Enemy");
  g.Run(1, 0.02f);
  // The first strike has two contact points. The decal must appear at the first, (1, 0, 2), so the
  // second is put far away at (9, 9, 9), where a wrong choice would show in the trace.
  engine::Collision a{
      ball, nullptr, nullptr, {{{1, 0, 2}, {0, 0, 1}, 0}, {{9, 9, 9}, {0, 0, 1}, 0}}};
  engine::Collision b{ball, nullptr, nullptr, {{{3, 0, 2}, {0, 0, 1}, 0}}};
  engine::Collision c{enemy, nullptr, nullptr, {{{5, 0, 2}, {0, 0, 1}, 0}}};
  rc->OnContactBegin(a);
  rc->OnContactBegin(b);
  rc->OnContactBegin(c);
  auto decals = g.TraceLines("spawn");
  ASSERT_EQ(decals.size(), 2u) << "one per ball strike, none for other tags";
  EXPECT_NE(decals[0].find(R"("position":[1,0,2])"), std::string::npos) << "at the first point";
  EXPECT_NE(decals[1].find(R"("position":[3,0,2])"), std::string::npos);
  // At 0.02 s a frame, 24 frames make 0.48 s, just short of the 0.5 s destroyTime; the one frame
  // after them reaches it.
  g.Run(24, 0.02f);
  EXPECT_EQ(g.TraceLines("destroy").size(), 0u);
  g.Run(1, 0.02f);
  EXPECT_EQ(g.TraceLines("destroy").size(), 2u) << "both gone after destroyTime";
}

TEST(Dots, RecordsTheAxesAgainstTheVertical) {
  TestGame g;
  engine::Scene& s = g.Load("flow/hub.json");
  engine::Entity* e = s.CreateEntity("Tilted");
  // With forward at (0, -1, 0), its dot product with the vertical is -1 and that of the opposite
  // axis is 1. These are the values expected in entries 4 and 5.
  e->SetLocalEulerAngles({90, 0, 0});  // forward now points down, up points forward
  auto* d = e->AddComponent<game::Dots>();
  d->OnContactBegin({});
  EXPECT_NEAR(d->dots[0], 0, 1e-6);
  EXPECT_NEAR(d->dots[4], -1, 1e-6);
  EXPECT_NEAR(d->dots[5], 1, 1e-6) << "-forward points most nearly up";
  // The array has more entries than there are axes to record; the rest must stay zero.
  for (size_t i = 6; i < 10; ++i) EXPECT_EQ(d->dots[i], 0.f);
}
