// Timed routines: waits in game time and frames, ownership, stopping; and the frame order.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/time/Tween.h"
#include "support/TestEngine.h"

using testing_support::CallLog;
using testing_support::TestGame;

namespace {

// Records the game time at each resume of a routine that waits `wait` seconds `times` times.
struct Waiter : engine::Component {
  std::vector<double> resumes;
  std::vector<uint64_t> frames;
  engine::RoutineHandle handle;
  // Each pass starts a new wait at the moment of the last resume, so time overshot by one wait is
  // not credited to the next.
  engine::Routine Wait(float wait, int times) {
    for (int i = 0; i < times; ++i) {
      co_await engine::WaitSeconds(wait);
      resumes.push_back(GetEngine().Time());
    }
  }
  // Has no end of its own and runs until it is stopped. The frame is recorded before the wait, so
  // the first entry is made inside StartRoutine.
  engine::Routine EveryFrame() {
    for (;;) {
      frames.push_back(GetEngine().FrameCount());
      co_await engine::WaitFrame();
    }
  }
};

// Needs a loaded scene with an entity of this name, because the callers use the result without
// checking it.
engine::Entity* Root(TestGame& g) {
  return g.E().ActiveScene()->Find("Root");
}

}  // namespace

TEST(Routine, WaitResumesInTheFirstFrameThatReachesTheEndAtFixedAndVaryingFrameTimes) {
  struct Case {
    std::vector<float> dts;
    float wait;
    std::vector<double> expected;  // game time at each resume
  };
  // In the last case the frames add up to 0.05, 0.35, 0.36, 0.56 and 0.76. The first wait of 0.3
  // ends at 0.35, and the second, due at 0.65, ends at 0.76. The first case runs twice as long as
  // its waits need, so an extra resume would be caught.
  const Case cases[] = {
      {std::vector<float>(30, 0.02f), 0.1f, {0.1, 0.2, 0.3}},
      {std::vector<float>(10, 0.25f), 0.6f, {0.75, 1.5}},  // 0.6 reached at 0.75, then 1.35 at 1.5
      {{0.05f, 0.3f, 0.01f, 0.2f, 0.2f, 0.2f}, 0.3f, {0.35, 0.76}},
  };
  for (const Case& c : cases) {
    TestGame g;
    g.Load("empty.json");
    auto* w = Root(g)->AddComponent<Waiter>();
    w->StartRoutine(w->Wait(c.wait, static_cast<int>(c.expected.size())));
    for (float dt : c.dts) g.E().Frame(dt);
    // Stops here on a wrong count, since the loop below indexes resumes by the expected size.
    ASSERT_EQ(w->resumes.size(), c.expected.size()) << "wait " << c.wait;
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(w->resumes[i], c.expected[i], 1e-5) << "resume " << i << " of wait " << c.wait;
  }
}

TEST(Routine, WaitFrameResumesEachFollowingFrame) {
  TestGame g;
  g.Load("empty.json");
  auto* w = Root(g)->AddComponent<Waiter>();
  // Read before the start, because the routine records its first frame during the StartRoutine
  // call.
  uint64_t startFrame = g.E().FrameCount();
  w->StartRoutine(w->EveryFrame());
  g.Run(3);
  EXPECT_EQ(w->frames,
            (std::vector<uint64_t>{startFrame, startFrame + 1, startFrame + 2, startFrame + 3}))
      << "runs at once up to its first wait, then once per frame";
}

TEST(Routine, StopsByHandleOnDeactivationAndOnDestruction) {
  TestGame g;
  engine::Scene& s = g.Load("empty.json");
  auto* w = Root(g)->AddComponent<Waiter>();
  auto h = w->StartRoutine(w->EveryFrame());
  g.Run(2);
  w->StopRoutine(h);
  // Counted after the stop, so any growth over the next two frames means the routine still ran.
  size_t n = w->frames.size();
  g.Run(2);
  EXPECT_EQ(w->frames.size(), n);
  EXPECT_FALSE(g.E().Routines().IsRunning(h));

  w->StartRoutine(w->EveryFrame());
  Root(g)->SetActive(false);
  n = w->frames.size();
  g.Run(2);
  EXPECT_EQ(w->frames.size(), n) << "deactivation stops the owner's routines";
  EXPECT_EQ(g.E().Routines().RunningCount(), 0u);

  engine::Entity* other = s.CreateEntity("Other");
  auto* w2 = other->AddComponent<Waiter>();
  w2->StartRoutine(w2->EveryFrame());
  // Checked before the destruction, so that the later zero proves a running routine was ended.
  EXPECT_EQ(g.E().Routines().RunningCount(), 1u);
  s.Destroy(other);
  g.Run(2);
  EXPECT_EQ(g.E().Routines().RunningCount(), 0u);
}

TEST(Routine, DestroyAfterOutlivesWhoeverAskedForIt) {
  TestGame g;
  engine::Scene& s = g.Load("empty.json");
  engine::Entity* effect = s.CreateEntity("Effect");
  engine::EntityRef ref = effect->Ref();
  s.DestroyAfter(effect, 0.5f);
  s.Destroy(Root(g));  // the requester goes first
  // 29 frames of 1/60 s come to about 0.483 s, and the thirtieth reaches 0.5 s.
  g.Run(29, 1.f / 60.f);
  EXPECT_TRUE(ref);
  g.Run(1, 1.f / 60.f);
  EXPECT_FALSE(ref) << "gone in the frame that reaches 0.5 s";
}

TEST(FrameOrder, StartFixedUpdateUpdateRoutinesTweensDestruction) {
  TestGame g;
  engine::Scene& s = g.Load("empty.json");
  std::vector<std::string> order;
  struct Probe : engine::Component {
    std::vector<std::string>* order = nullptr;
    void OnStart() override { order->push_back("start"); }
    void OnFixedUpdate() override { order->push_back("fixed"); }
    void OnUpdate() override { order->push_back("update"); }
    void OnDestroyed() override { order->push_back("destroyed"); }
    // StartRoutine runs this only as far as the wait, so the entry is added when the routine
    // resumes in the next frame.
    engine::Routine R() {
      co_await engine::WaitFrame();
      order->push_back("routine");
    }
  };
  engine::Entity* e = s.CreateEntity("Probe");
  auto* p = e->AddComponent<Probe>();
  // Must be set before the first frame, because every callback writes through this pointer.
  p->order = &order;
  p->StartRoutine(p->R());
  float value = 0;
  g.E().GetTweens().To(
      e->Ref(), [&] { return value; },
      [&](float v) {
        value = v;
        order.push_back("tween");
      },
      1.f, 10.f);
  // Destruction is asked for before the frame, yet the entity still starts and updates in it and
  // goes only at its end.
  s.Destroy(e);
  // 0.02 s is one fixed step, so "fixed" is expected exactly once.
  g.E().Frame(0.02f);
  EXPECT_EQ(order, (std::vector<std::string>{"start", "fixed", "update", "routine", "tween",
                                             "destroyed"}));
}

TEST(FrameOrder, FrameTimeIsClampedAndFixedStepsFollowTheAccumulator) {
  TestGame g;
  g.Load("empty.json");
  auto* r = Root(g)->GetComponent<testing_support::Recorder>();
  g.E().Frame(0.05f);  // two fixed steps, 0.01 left over
  EXPECT_EQ(r->fixedUpdates, 2);
  g.E().Frame(0.01f);  // 0.02 accumulated: one more
  EXPECT_EQ(r->fixedUpdates, 3);
  g.E().Frame(10.f);  // clamped to 1/3 s: 16 steps (0.333.. / 0.02)
  EXPECT_EQ(r->fixedUpdates, 19);
  // The clock advances by the clamped frame time: 0.05 + 0.01 + 1/3, not by the 10 seconds passed
  // in.
  EXPECT_NEAR(g.E().Time(), 0.06 + 1.0 / 3.0, 1e-6);
  g.E().Frame(-1.f);
  EXPECT_NEAR(g.E().Time(), 0.06 + 1.0 / 3.0, 1e-6) << "a negative frame time stops the clock";
}
