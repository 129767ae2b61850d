/*
 * Checks the tween manager by moving a hand-set clock and comparing written values, callback order
 * and handle state with figures worked out from the timeline. Most tests share a fixture: a helper
 * makes a tween over a recorded float, the clock variable is changed, and one advance then runs
 * getters, setters and callbacks synchronously. Because the manager reads that variable itself,
 * the clock has to be set before each advance. The cases go from easing curves and timing through
 * sequences, killing and dead targets to callbacks that change the manager while it is running,
 * and end with refused misuse.
 */
#include "platform/time/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/time/Ease.h"

namespace engine {
namespace {

// A float the tests tween, with every value written to it in order.
struct Prop {
  float value = 0;
  // Kept apart from value so that a test can tell "never written" from "written with the same
  // number", and can count the setter calls in one frame.
  std::vector<float> writes;
};

// The fixture's liveness function compares just the index, so that is the part tests vary; the
// second field stays 1.
EntityRef Target(uint32_t index) {
  return EntityRef(EntityId{index, 1});
}

class TweenTest : public ::testing::Test {
 protected:
  // The game time the manager reads, in seconds.
  double now = 0;
  // Entity slots the liveness function reports as destroyed.
  std::set<uint32_t> dead;
  // Declared after now and dead because it is built from the one and its lambda reads the other;
  // members are initialised in declaration order. The lambda looks dead up at call time, so
  // inserting an index there takes effect at the next liveness question.
  Tweens tweens{now, [this](EntityRef r) { return dead.count(r.Id().index) == 0; }};
  // Callbacks record their names here, so tests can check order.
  std::vector<std::string> log;

  // The clock moves first, since Advance takes no time argument and works from now. Passing the
  // current time again makes a frame of zero length.
  void AdvanceTo(double t) {
    now = t;
    tweens.Advance();
  }

  // Both lambdas hold p by reference, so the Prop must stay alive and in place for as long as the
  // tween can run. No ease is set here, so the tween takes the manager's default.
  Tween FloatTo(Prop& p, float end, float duration, EntityRef target = {}) {
    return tweens.To(
        target, [&p] { return p.value; },
        [&p](float v) {
          p.value = v;
          p.writes.push_back(v);
        },
        end, duration);
  }

  // Linear easing keeps expected values easy to work out: start + (end - start) * elapsed /
  // duration.
  Tween LinearTo(Prop& p, float end, float duration, EntityRef target = {}) {
    return FloatTo(p, end, duration, target).SetEase(Ease::Linear);
  }

  // The name is captured by value because the returned closure outlives the parameter.
  std::function<void()> Log(std::string name) {
    return [this, name] { log.push_back(name); };
  }
};

// --- eases -----------------------------------------------------------------------------------

struct EaseCase {
  Ease ease;
  float at25, at50, at75;
};

// The table follows from the formulas. InQuad is u * u, so 0.25 gives 0.0625; OutQuad is 1 - (1 -
// u)^2, so 0.25 gives 1 - 0.5625 = 0.4375; the first half of InOutQuart is 8 * u^4, so 0.25 gives
// 0.03125.
TEST(EaseTest, CurvesMatchTheirClosedForms) {
  const EaseCase cases[] = {
      {Ease::Linear, 0.25f, 0.5f, 0.75f},
      {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
      {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
      {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
      {Ease::InQuart, 0.00390625f, 0.0625f, 0.31640625f},
      {Ease::OutQuart, 0.68359375f, 0.9375f, 0.99609375f},
      {Ease::InOutQuart, 0.03125f, 0.5f, 0.96875f},
      {Ease::Default, 0.4375f, 0.75f, 0.9375f},  // reads as OutQuad
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // The end points are compared exactly, while inner points get a tolerance: a finished tween
    // has to land on its end value with no rounding left over.
    EXPECT_EQ(Evaluate(c.ease, 0.f), 0.f);
    EXPECT_EQ(Evaluate(c.ease, 1.f), 1.f);
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.at25, 1e-6f);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.at50, 1e-6f);
    EXPECT_NEAR(Evaluate(c.ease, 0.75f), c.at75, 1e-6f);
    // Outside [0, 1] the curve holds its end points.
    EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.f);
    // A frame rarely hits the end of a tween exactly, so progress a little above 1 is an ordinary
    // input.
    EXPECT_EQ(Evaluate(c.ease, 1.0001f), 1.f);
  }
}

// --- timing ----------------------------------------------------------------------------------

struct FixedFrameCase {
  double frame;
  // The first frame whose summed time reaches 0.5 seconds. With 0.03 second frames, sixteen reach
  // 0.48 and the seventeenth reaches 0.51.
  int framesToComplete;
};

TEST_F(TweenTest, FixedFramesCompleteOnTheFrameThatReachesTheEnd) {
  // Frame sums such as 25 x 0.02 land a hair short of 0.5 in floating point.
  const FixedFrameCase cases[] = {{0.02, 25}, {0.1, 5}, {1.0 / 60.0, 30}, {0.03, 17}};
  // The cases share one manager and a clock that keeps running, so each measures from its own
  // start. Completion has to tolerate rounding in the frame sums, or a case could finish one frame
  // late.
  for (const FixedFrameCase& c : cases) {
    SCOPED_TRACE(c.frame);
    Prop p;
    int completed = 0;
    const double start = now;
    Tween t = LinearTo(p, 1.f, 0.5f).OnComplete([&] { ++completed; });
    for (int frame = 1; frame < c.framesToComplete; ++frame) {
      AdvanceTo(now + c.frame);
      ASSERT_EQ(completed, 0) << "frame " << frame;
      EXPECT_NEAR(p.value, (now - start) / 0.5, 1e-5);
    }
    AdvanceTo(now + c.frame);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(p.value, 1.f);  // exactly the end value
    EXPECT_FALSE(t.IsActive());
    // One more frame after completion must neither call the setter nor repeat the callback.
    const size_t writes = p.writes.size();
    AdvanceTo(now + c.frame);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(p.writes.size(), writes);
  }
}

// Elapsed time after each frame is 0.013, 0.044, 0.044, 0.244, 0.251, 0.341, 0.391 and 0.491, so
// just the last frame passes the 0.4 second duration. At 0.244, u is 0.61 and the value is 2 + 4 *
// 0.3721 = 3.4884. The zero-length frame must leave the value as it was.
TEST_F(TweenTest, VaryingFramesFollowAbsoluteTime) {
  const double frames[] = {0.013, 0.031, 0.0, 0.2, 0.007, 0.09, 0.05, 0.1};
  now = 1.0;
  Prop p{2.f, {}};
  int completed = 0;
  FloatTo(p, 6.f, 0.4f).SetEase(Ease::InQuad).OnComplete([&] { ++completed; });
  for (double frame : frames) {
    AdvanceTo(now + frame);
    const double u = (now - 1.0) / 0.4;
    if (now < 1.4 - 1e-6) {
      EXPECT_EQ(completed, 0) << now;
      EXPECT_NEAR(p.value, 2.0 + 4.0 * u * u, 1e-5) << now;
    } else {
      EXPECT_EQ(completed, 1) << now;
      EXPECT_EQ(p.value, 6.f) << now;
    }
  }
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ManySmallFramesAndOneBigFrameGiveTheSameValue) {
  double otherNow = 0;
  // A second manager with its own clock. A null liveness function is enough here because its tween
  // has no target.
  Tweens other(otherNow, nullptr);
  Prop a, b;
  FloatTo(a, 10.f, 2.f).SetEase(Ease::InOutQuart);
  other
      .To(
          {}, [&b] { return b.value; }, [&b](float v) { b.value = v; }, 10.f, 2.f)
      .SetEase(Ease::InOutQuart);
  for (int i = 0; i < 137; ++i) AdvanceTo(now + 0.0073);
  // Copies the summed clock instead of using 137 * 0.0073, so both managers see the same double.
  // The exact comparison below then holds if the value depends on elapsed time alone and not on
  // the number of frames.
  otherNow = now;
  other.Advance();
  EXPECT_EQ(a.value, b.value);
}

// Halfway from 4 to 10 is 7. Had the start been captured when the tween was made, the result would
// be 5.
TEST_F(TweenTest, StartValueIsReadAtTheFirstAdvance) {
  Prop p;
  LinearTo(p, 10.f, 1.f);
  p.value = 4.f;  // changed after the tween was made, before it ran
  AdvanceTo(0.5);
  EXPECT_FLOAT_EQ(p.value, 7.f);
}

// Created at 0.3 with a duration of 0.5, the tween is halfway at 0.55 and ends at 0.8. Nothing
// advances between creation and 0.55, so counting from the first advance would give a different
// value.
TEST_F(TweenTest, TweenIsTimedFromWhenItWasCreated) {
  AdvanceTo(0.3);
  Prop p;
  int completed = 0;
  LinearTo(p, 1.f, 0.5f).OnComplete([&] { ++completed; });
  AdvanceTo(0.55);
  EXPECT_FLOAT_EQ(p.value, 0.5f);
  AdvanceTo(0.79);
  EXPECT_EQ(completed, 0);
  AdvanceTo(0.8);
  EXPECT_EQ(completed, 1);
}

// Elapsed time and duration are both zero here, so progress cannot come from dividing them; the
// tween has to go straight to its end value.
TEST_F(TweenTest, ZeroDurationCompletesAtTheFirstAdvance) {
  Prop p{3.f, {}};
  int completed = 0;
  Tween t = FloatTo(p, 8.f, 0.f).OnComplete([&] { ++completed; });
  AdvanceTo(0.0);  // no time has passed
  EXPECT_EQ(p.value, 8.f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
}

// Each component is interpolated on its own: x goes 0 to 4 and y goes 10 to 0, giving (2, 5)
// halfway. The Euler angles are treated as plain numbers, so 0 to 360 passes through 180 instead
// of counting as no rotation.
TEST_F(TweenTest, VectorAndColorTweensMoveEachComponent) {
  Vec2 v2{0, 10};
  Vec3 euler{0, 0, 0};
  Color color{1, 1, 1, 1};
  tweens
      .To(
          {}, [&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{4, 0}, 1.f)
      .SetEase(Ease::Linear);
  tweens
      .To(
          {}, [&] { return euler; }, [&](Vec3 v) { euler = v; }, Vec3{0, 360, -90}, 1.f)
      .SetEase(Ease::Linear);
  tweens
      .To(
          {}, [&] { return color; }, [&](Color c) { color = c; }, Color{0, 0.5f, 1, 0}, 1.f)
      .SetEase(Ease::Linear);
  AdvanceTo(0.5);
  EXPECT_EQ(v2, (Vec2{2, 5}));
  EXPECT_EQ(euler, (Vec3{0, 180, -45}));
  EXPECT_EQ(color, (Color{0.5f, 0.75f, 1, 0.5f}));
  AdvanceTo(1.0);
  EXPECT_EQ(euler, (Vec3{0, 360, -90}));  // a full turn, not wrapped back to 0
  EXPECT_EQ(color, (Color{0, 0.5f, 1, 0}));
}

TEST_F(TweenTest, DefaultEaseAppliesToTweensCreatedAfterwards) {
  EXPECT_EQ(tweens.DefaultEase(), Ease::OutQuad);
  Prop before, after, resolved;
  FloatTo(before, 1.f, 1.f);
  tweens.SetDefaultEase(Ease::Linear);
  EXPECT_EQ(tweens.DefaultEase(), Ease::Linear);
  FloatTo(after, 1.f, 1.f);
  // Ease::Default is replaced by the manager's default at the time of the call, which is Linear
  // here. At half time that gives 0.5, where InQuad would give 0.25 and the later InQuart default
  // 0.0625.
  Tween t = FloatTo(resolved, 1.f, 1.f).SetEase(Ease::InQuad).SetEase(Ease::Default);
  tweens.SetDefaultEase(Ease::InQuart);  // does not reach tweens already set up
  AdvanceTo(0.5);
  EXPECT_FLOAT_EQ(before.value, 0.75f);
  EXPECT_FLOAT_EQ(after.value, 0.5f);
  EXPECT_FLOAT_EQ(resolved.value, 0.5f);
}

// At 2.25 the third pass is a quarter done, so the value is 0.25. Reading the start again from the
// overwritten 100 would give 75.25. OnComplete belongs to the whole run, not to each pass, so it
// waits for 3.0.
TEST_F(TweenTest, FiniteLoopsReplayFromTheCapturedStart) {
  Prop p;
  int completed = 0;
  LinearTo(p, 1.f, 1.f).SetLoops(3).OnComplete([&] { ++completed; });
  AdvanceTo(0.5);
  p.value = 100.f;  // the start stays the one read on the first run
  AdvanceTo(2.25);
  EXPECT_FLOAT_EQ(p.value, 0.25f);
  EXPECT_EQ(completed, 0);
  AdvanceTo(3.0);
  EXPECT_EQ(p.value, 1.f);
  EXPECT_EQ(completed, 1);
}

// Whole passes are dropped from the elapsed time: 10.75 is three quarters into the eleventh pass.
TEST_F(TweenTest, EndlessTweenNeverCompletes) {
  Prop p;
  int completed = 0;
  Tween t = LinearTo(p, 1.f, 1.f).SetLoops(-1).OnComplete([&] { ++completed; });
  AdvanceTo(1.25);
  EXPECT_FLOAT_EQ(p.value, 0.25f);
  AdvanceTo(10.75);
  EXPECT_FLOAT_EQ(p.value, 0.75f);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(t.IsActive());
}

// --- sequences -------------------------------------------------------------------------------

TEST_F(TweenTest, SequencePlaysStepsInOrderAndStartsThemOnSchedule) {
  Prop x, y;
  std::vector<double> callbackTimes;
  Tween seq = tweens.Sequence();
  // The timeline is x from 0 to 1, a pause to 1.5, the callback at 1.5, then y from 1.5 to 2.5.
  // Appending hands a tween over to the sequence, which then decides when it starts.
  seq.Append(LinearTo(x, 10.f, 1.f).OnComplete(Log("x")))
      .AppendInterval(0.5f)
      .AppendCallback([&] { callbackTimes.push_back(now); })
      .Append(LinearTo(y, 4.f, 1.f).OnComplete(Log("y")))
      .OnComplete(Log("seq"));
  EXPECT_EQ(tweens.ActiveCount(), 1u);  // the steps play only through the sequence

  AdvanceTo(0.5);
  EXPECT_FLOAT_EQ(x.value, 5.f);
  EXPECT_TRUE(y.writes.empty());
  AdvanceTo(1.2);
  EXPECT_EQ(x.value, 10.f);
  EXPECT_TRUE(y.writes.empty());  // still in the interval
  EXPECT_EQ(log, (std::vector<std::string>{"x"}));
  AdvanceTo(1.7);
  // Just the number of calls is checked: the callback is due at 1.5 but runs within this frame, so
  // the now it records is 1.7.
  EXPECT_EQ(callbackTimes.size(), 1u);
  EXPECT_FLOAT_EQ(y.value, 0.8f);  // started at 1.5, not at the frame's 1.7
  AdvanceTo(2.5);
  EXPECT_EQ(y.value, 4.f);
  // A step's own OnComplete runs before that of the sequence, even when both end in the same
  // frame.
  EXPECT_EQ(log, (std::vector<std::string>{"x", "y", "seq"}));
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, FrameThatSkipsStepsFinishesEachInOrder) {
  Prop x;
  tweens.Sequence()
      .Append(LinearTo(x, 1.f, 1.f).OnComplete(Log("a")))
      .AppendCallback(Log("cb"))
      .Append(LinearTo(x, 2.f, 1.f).OnComplete(Log("b")))
      .Append(LinearTo(x, 3.f, 1.f).OnComplete(Log("c")));
  // One frame covers the ends at 1 and 2. Every step passed over still gets one write at its end
  // value and its callback, and the third step is then halfway from 2 to 3.
  AdvanceTo(2.5);
  // Each step's start is read when it begins, i.e. after the step before set its end.
  EXPECT_EQ(x.writes, (std::vector<float>{1.f, 2.f, 2.5f}));
  EXPECT_EQ(log, (std::vector<std::string>{"a", "cb", "b"}));
}

TEST_F(TweenTest, EndlessSequenceRestartsAcrossLoopBoundaries) {
  Prop x;
  int aDone = 0, bDone = 0, seqDone = 0;
  Tween seq = tweens.Sequence()
                  .Append(LinearTo(x, 10.f, 1.f).OnComplete([&] { ++aDone; }))
                  .Append(LinearTo(x, 20.f, 1.f).OnComplete([&] { ++bDone; }))
                  .SetLoops(-1)
                  .OnComplete([&] { ++seqDone; });
  AdvanceTo(0.5);
  EXPECT_FLOAT_EQ(x.value, 5.f);
  AdvanceTo(1.5);
  EXPECT_FLOAT_EQ(x.value, 15.f);

  x.value = 100.f;  // restarts go back to the first run's start values, not this
  x.writes.clear();
  AdvanceTo(2.3);                     // the loop boundary at 2.0 falls inside this frame
  EXPECT_EQ(x.writes.front(), 20.f);  // the last step finishes first
  EXPECT_FLOAT_EQ(x.value, 3.f);      // then the new pass runs from 2.0
  EXPECT_EQ(aDone, 1);
  EXPECT_EQ(bDone, 1);

  // The passes end at 2, 4 and 6. This frame finishes the second pass, plays the whole third and
  // leaves the fourth at 0.5, so each step's callback has run three times. Passes inside a long
  // frame are played, not skipped.
  AdvanceTo(6.5);  // two more boundaries, at 4.0 and 6.0
  EXPECT_FLOAT_EQ(x.value, 5.f);
  EXPECT_EQ(aDone, 3);
  EXPECT_EQ(bDone, 3);
  EXPECT_EQ(seqDone, 0);
  EXPECT_TRUE(seq.IsActive());
}

// One pass lasts 3 seconds: x, then y, then a pause. Restoring every step at the restart keeps y
// from holding its old end value while x plays again.
TEST_F(TweenTest, RestartPutsLaterStepsBackToTheirStartValues) {
  Prop x, y;
  tweens.Sequence()
      .Append(LinearTo(x, 1.f, 1.f))
      .Append(LinearTo(y, 1.f, 1.f))
      .AppendInterval(1.f)
      .SetLoops(-1);
  AdvanceTo(2.5);
  EXPECT_EQ(y.value, 1.f);
  AdvanceTo(3.5);
  EXPECT_FLOAT_EQ(x.value, 0.5f);
  EXPECT_EQ(y.value, 0.f);  // jumped back at 3.0 although its step has not begun again
}

// A pass lasts 1.5 seconds, so 2.0 is 0.5 into the second one. At 2.9 the sequence is in its
// closing pause, and that pause counts towards its length.
TEST_F(TweenTest, FiniteSequenceLoopsThenCompletesOnce) {
  Prop x;
  int seqDone = 0, stepDone = 0;
  tweens.Sequence()
      .Append(LinearTo(x, 1.f, 1.f).OnComplete([&] { ++stepDone; }))
      .AppendInterval(0.5f)
      .SetLoops(2)
      .OnComplete([&] { ++seqDone; });
  AdvanceTo(2.0);
  EXPECT_FLOAT_EQ(x.value, 0.5f);
  AdvanceTo(2.9);
  EXPECT_EQ(seqDone, 0);
  AdvanceTo(3.0);
  EXPECT_EQ(x.value, 1.f);
  EXPECT_EQ(stepDone, 2);
  EXPECT_EQ(seqDone, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// A pass of no length would fit into a frame without limit, so playing one per frame is what lets
// Advance return. The single endless tween further down follows the same rule, with one write per
// frame.
TEST_F(TweenTest, ZeroLengthEndlessSequencePlaysOncePerFrame) {
  int calls = 0;
  tweens.Sequence().AppendCallback([&] { ++calls; }).SetLoops(-1);
  for (int frame = 1; frame <= 3; ++frame) {
    AdvanceTo(now + 0.02);
    EXPECT_EQ(calls, frame);
  }
  Prop p;
  LinearTo(p, 5.f, 0.f).SetLoops(-1);
  AdvanceTo(now + 0.02);
  AdvanceTo(now + 0.02);
  EXPECT_EQ(p.writes, (std::vector<float>{5.f, 5.f}));
}

// The inner sequence is one step of 2 seconds in the outer one, so z runs from 2 to 3. The inner
// steps keep their own schedule inside it: at 1.5, y is halfway.
TEST_F(TweenTest, NestedSequenceIsAStep) {
  Prop x, y;
  Tween inner = tweens.Sequence().Append(LinearTo(x, 1.f, 1.f)).Append(LinearTo(y, 1.f, 1.f));
  Prop z;
  tweens.Sequence().Append(inner).Append(LinearTo(z, 1.f, 1.f).OnComplete(Log("z")));
  AdvanceTo(1.5);
  EXPECT_FLOAT_EQ(y.value, 0.5f);
  AdvanceTo(2.25);
  EXPECT_EQ(y.value, 1.f);
  EXPECT_FLOAT_EQ(z.value, 0.25f);
  AdvanceTo(3.0);
  EXPECT_EQ(log, (std::vector<std::string>{"z"}));
}

// --- killing ---------------------------------------------------------------------------------

TEST_F(TweenTest, KillWithoutCompletingFreezesTheValue) {
  // The one expected write comes from the advance to 0.5; the kill itself writes nothing.
  Prop p;
  int completed = 0;
  Tween t = LinearTo(p, 1.f, 1.f).OnComplete([&] { ++completed; });
  AdvanceTo(0.5);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  // Every method on a dead handle is a no-op.
  t.SetEase(Ease::InQuad).SetLoops(3).OnComplete([&] { completed += 10; }).Kill(true);
  AdvanceTo(2.0);
  EXPECT_FLOAT_EQ(p.value, 0.5f);
  EXPECT_EQ(p.writes.size(), 1u);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, KillCompletingJumpsToTheEndOnce) {
  Prop running, fresh;
  int completed = 0;
  Tween a = LinearTo(running, 7.f, 1.f).OnComplete([&] { ++completed; });
  Tween b = LinearTo(fresh, 3.f, 1.f).OnComplete([&] { ++completed; });
  AdvanceTo(0.5);
  a.Kill(true);
  b.Kill(true);  // its start was never read
  // The tween has already finished, so a second completing kill must not raise the count past 2.
  a.Kill(true);
  EXPECT_EQ(running.value, 7.f);
  EXPECT_EQ(fresh.value, 3.f);
  EXPECT_EQ(completed, 2);
  AdvanceTo(2.0);
  EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, KillCompletingAnEndlessSequenceFinishesTheCurrentPass) {
  Prop x, y, z;
  Tween seq = tweens.Sequence()
                  .Append(LinearTo(x, 10.f, 1.f).OnComplete(Log("x")))
                  .AppendCallback(Log("cb"))
                  .Append(LinearTo(y, 5.f, 1.f).OnComplete(Log("y")))
                  .AppendInterval(1.f)
                  .AppendCallback(Log("cb2"))
                  .Append(LinearTo(z, 7.f, 1.f).OnComplete(Log("z")))
                  .SetLoops(-1)
                  .OnComplete(Log("seq"));
  // A pass lasts 4 seconds. This advance gives x, y and z their first values; the next one crosses
  // the restart at 4.0, which puts y and z back to 0. The end values checked below therefore come
  // from the kill.
  AdvanceTo(3.5);  // inside z's step of the first pass
  AdvanceTo(4.5);  // inside x's step of the second pass
  // Drops the names logged by the first pass, so the log shows just what the completing kill runs.
  log.clear();
  seq.Kill(true);
  EXPECT_EQ(x.value, 10.f);
  EXPECT_EQ(y.value, 5.f);
  EXPECT_EQ(z.value, 7.f);
  EXPECT_EQ(log, (std::vector<std::string>{"x", "cb", "y", "cb2", "z", "seq"}));
  EXPECT_FALSE(seq.IsActive());
  AdvanceTo(10.0);
  EXPECT_EQ(log.size(), 6u);
}

TEST_F(TweenTest, KillingAStepLeavesAPauseOfItsLength) {
  Prop x, y, z;
  Tween middle = LinearTo(y, 1.f, 1.f);
  tweens.Sequence().Append(LinearTo(x, 1.f, 1.f)).Append(middle).Append(LinearTo(z, 1.f, 1.f));
  // The handle still works after its tween became a step. The second from 1 to 2 passes without
  // writes, and z starts at 2 as planned.
  middle.Kill();
  EXPECT_FALSE(middle.IsActive());
  AdvanceTo(2.5);
  EXPECT_TRUE(y.writes.empty());
  EXPECT_FLOAT_EQ(z.value, 0.5f);
}

TEST_F(TweenTest, KillAllWithoutCompletingStopsEverything) {
  Prop a, b, c;
  int completed = 0;
  LinearTo(a, 1.f, 1.f).OnComplete([&] { ++completed; });
  tweens.Sequence().Append(LinearTo(b, 1.f, 1.f)).Append(LinearTo(c, 1.f, 1.f)).OnComplete([&] {
    ++completed;
  });
  AdvanceTo(0.5);
  tweens.KillAll();
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  AdvanceTo(3.0);
  EXPECT_FLOAT_EQ(a.value, 0.5f);
  EXPECT_TRUE(c.writes.empty());
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, KillAllCompletingFinishesEverythingOnce) {
  Prop a, b, c;
  LinearTo(a, 1.f, 1.f).OnComplete(Log("a"));
  tweens.Sequence()
      .Append(LinearTo(b, 2.f, 1.f).OnComplete(Log("b")))
      .Append(LinearTo(c, 3.f, 1.f).OnComplete(Log("c")))
      .OnComplete(Log("seq"));
  AdvanceTo(0.5);
  // The expected log shows top-level tweens finishing in creation order, and a sequence finishing
  // its running and unstarted steps before its own OnComplete.
  tweens.KillAll(true);
  EXPECT_EQ(a.value, 1.f);
  EXPECT_EQ(b.value, 2.f);
  EXPECT_EQ(c.value, 3.f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "seq"}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// --- target liveness -------------------------------------------------------------------------

TEST_F(TweenTest, TweenOfADeadTargetIsDroppedSilently) {
  Prop p;
  int completed = 0;
  Tween t = LinearTo(p, 1.f, 1.f, Target(1)).OnComplete([&] { ++completed; });
  AdvanceTo(0.5);
  // The target dies at half time and the next advance goes past the tween's end. Liveness has to
  // be asked before writing or completing, or that frame would write 1 and call the callback.
  dead.insert(1);
  AdvanceTo(2.0);
  EXPECT_FLOAT_EQ(p.value, 0.5f);
  EXPECT_EQ(p.writes.size(), 1u);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillCompletingADeadTargetCallsNothing) {
  Prop p;
  int completed = 0;
  Tween t = LinearTo(p, 1.f, 1.f, Target(2)).OnComplete([&] { ++completed; });
  // A completing kill also asks about liveness, so a setter is not run for an entity that is gone.
  dead.insert(2);
  t.Kill(true);
  EXPECT_TRUE(p.writes.empty());
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, SequenceOfADeadTargetIsDroppedWithItsSteps) {
  Prop x;
  int completed = 0;
  // The step has no target of its own; it stops because the sequence that plays it is dropped.
  Tween seq = tweens.Sequence(Target(3))
                  .Append(LinearTo(x, 1.f, 1.f).OnComplete([&] { ++completed; }))
                  .OnComplete([&] { ++completed; });
  AdvanceTo(0.25);
  dead.insert(3);
  AdvanceTo(2.0);
  EXPECT_FLOAT_EQ(x.value, 0.25f);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, StepOfADeadTargetIsSkippedAndTheScheduleHolds) {
  // A dead step falls silent but keeps its second in the schedule, so y still starts at 1.0 and is
  // halfway at 1.5. The sequence has no target and plays on.
  Prop x, y;
  tweens.Sequence()
      .Append(LinearTo(x, 1.f, 1.f, Target(4)).OnComplete(Log("x")))
      .Append(LinearTo(y, 1.f, 1.f).OnComplete(Log("y")));
  AdvanceTo(0.5);
  dead.insert(4);
  AdvanceTo(1.5);
  EXPECT_FLOAT_EQ(x.value, 0.5f);
  EXPECT_FLOAT_EQ(y.value, 0.5f);
  AdvanceTo(2.0);
  EXPECT_EQ(log, (std::vector<std::string>{"y"}));
}

TEST(TweenNoTargetTest, NoneTargetIsAlwaysAlive) {
  double now = 0;
  int asked = 0;
  // Answers "dead" to every question and counts them. The tween runs anyway because the function
  // is not asked about an empty target.
  Tweens tweens(now, [&](EntityRef) {
    ++asked;
    return false;
  });
  float v = 0;
  tweens
      .To(
          {}, [&] { return v; }, [&](float f) { v = f; }, 1.f, 1.f)
      .SetEase(Ease::Linear);
  now = 0.5;
  tweens.Advance();
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_EQ(asked, 0);
}

// --- reentrancy ------------------------------------------------------------------------------

TEST_F(TweenTest, TweenCreatedInACallbackStartsNextFrame) {
  Prop first, second;
  // The new tween is added while Advance is running, so that same call must not reach it. The
  // count of 1 is the new tween alone, as the first has finished.
  LinearTo(first, 1.f, 0.5f).OnComplete([&] { LinearTo(second, 1.f, 0.5f); });
  AdvanceTo(0.5);
  EXPECT_TRUE(second.writes.empty());
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  AdvanceTo(0.75);  // timed from 0.5, the game time when it was made
  EXPECT_FLOAT_EQ(second.value, 0.5f);
}

TEST_F(TweenTest, SetterKillingTweensStopsThemAtOnce) {
  Prop self, later, other;
  // Declared ahead of the tweens because the setter captures the handles by reference and they are
  // assigned later. By the first advance both are filled in.
  Tween laterTween;
  Tween selfTween;
  int completed = 0;
  selfTween = tweens
                  .To(
                      {}, [&] { return self.value; },
                      [&](float v) {
                        self.writes.push_back(v);
                        // Kills the tween whose setter is running, so the setter must stay valid
                        // until it returns. The later tween has not had its turn in this frame and
                        // so gets no write.
                        selfTween.Kill();
                        laterTween.Kill();
                      },
                      1.f, 1.f)
                  .OnComplete([&] { ++completed; });
  laterTween = LinearTo(later, 1.f, 1.f).OnComplete([&] { ++completed; });
  LinearTo(other, 1.f, 1.f);
  AdvanceTo(0.5);
  AdvanceTo(2.0);
  EXPECT_EQ(self.writes.size(), 1u);
  EXPECT_TRUE(later.writes.empty());
  EXPECT_EQ(other.value, 1.f);  // the rest of the frame went on
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, SetterCompletingItsOwnTweenCompletesOnce) {
  Prop p;
  int completed = 0;
  Tween t;
  t = tweens
          .To(
              {}, [&] { return p.value; },
              [&](float v) {
                p.writes.push_back(v);
                // This kill calls the setter again with 9, and the inner call reaches this line
                // once more. That second kill must find the tween already finished, or the calls
                // would never end. The result is two writes and one completion.
                t.Kill(true);
              },
              9.f, 1.f)
          .OnComplete([&] { ++completed; });
  AdvanceTo(0.5);
  AdvanceTo(2.0);
  ASSERT_EQ(p.writes.size(), 2u);
  EXPECT_EQ(p.writes.back(), 9.f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillAllFromACallbackStopsTheRestOfTheFrame) {
  Prop a, b, created;
  // Zero duration makes the callback run in the first advance, before b has had its turn; b must
  // then be skipped in that same frame.
  LinearTo(a, 1.f, 0.f).OnComplete([&] {
    LinearTo(created, 1.f, 1.f);  // exists when KillAll runs: killed too
    tweens.KillAll();
  });
  LinearTo(b, 1.f, 1.f);
  AdvanceTo(0.5);
  AdvanceTo(1.0);
  EXPECT_TRUE(b.writes.empty());
  EXPECT_TRUE(created.writes.empty());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, StorageGrowingInsideAFrameKeepsEveryTweenIntact) {
  // Both vectors get their full size up front because the tweens hold references to the elements,
  // which growing would invalidate.
  std::vector<Prop> props(8);
  std::vector<Prop> spawned(2000);
  std::vector<Tween> spawnedTweens;
  // The first tween completes at once and, mid-frame, kills a later tween and makes thousands.
  Prop trigger;
  Tween victim;
  LinearTo(trigger, 1.f, 0.f).OnComplete([&] {
    victim.Kill();
    for (Prop& p : spawned) spawnedTweens.push_back(LinearTo(p, 2.f, 1.f));
  });
  victim = LinearTo(props[7], 1.f, 1.f);
  for (int i = 0; i < 7; ++i) LinearTo(props[i], 1.f, 1.f);
  AdvanceTo(0.5);
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(props[i].value, 0.5f) << i;
  EXPECT_TRUE(props[7].writes.empty());
  EXPECT_FALSE(victim.IsActive());
  for (const Tween& t : spawnedTweens) ASSERT_TRUE(t.IsActive());
  // The spawned tweens were made at 0.5, so at 1.0 they are halfway to 2.
  AdvanceTo(1.0);
  for (const Prop& p : spawned) ASSERT_FLOAT_EQ(p.value, 1.f);
  // Freed slots are reused, but old handles never read as the new tweens.
  Prop fresh;
  Tween newer = LinearTo(fresh, 1.f, 1.f);
  EXPECT_TRUE(newer.IsActive());
  EXPECT_FALSE(victim.IsActive());
}

TEST_F(TweenTest, SequenceCallbackCompletingItsOwnSequence) {
  Prop x, y;
  Tween seq;
  seq = tweens.Sequence()
            .Append(LinearTo(x, 1.f, 1.f).OnComplete(Log("x")))
            .AppendCallback([&] {
              // The kill comes from inside the sequence's own playback. It runs the remaining
              // steps and the sequence's OnComplete, after which the interrupted frame must not
              // play them again. The callback counts as already run, so "cb" is logged once.
              log.push_back("cb");
              seq.Kill(true);
            })
            .Append(LinearTo(y, 2.f, 1.f).OnComplete(Log("y")))
            .OnComplete(Log("seq"));
  AdvanceTo(1.5);
  EXPECT_EQ(y.value, 2.f);
  EXPECT_EQ(log, (std::vector<std::string>{"x", "cb", "y", "seq"}));
  AdvanceTo(3.0);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(TweenTest, StepCallbackKillingItsSequenceStopsLaterSteps) {
  // The end value of x is written before its callback runs, so x is 1 although the sequence is
  // killed there. The rest of the frame to 1.5 must not start y.
  Prop x, y;
  Tween seq;
  seq = tweens.Sequence()
            .Append(LinearTo(x, 1.f, 1.f).OnComplete([&] { seq.Kill(); }))
            .Append(LinearTo(y, 1.f, 1.f))
            .OnComplete(Log("seq"));
  AdvanceTo(1.5);
  EXPECT_EQ(x.value, 1.f);
  EXPECT_TRUE(y.writes.empty());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbackAppendingToItsRunningSequence) {
  // Groups everything the callback touches behind one pointer, which keeps its capture down to two
  // pointers.
  struct Shared {
    Tween seq;
    Prop x, y;
  } shared;
  // A small capture, so the callback is stored inside its step and moves when the steps grow.
  shared.seq = tweens.Sequence().AppendInterval(1.f).AppendCallback([this, s = &shared] {
    // Adding a step can move the callback that is running, and the next statement still reads a
    // captured pointer, so the closure must remain valid until it returns. The new step is made at
    // clock time 2.5 but follows the sequence's schedule, starting at 2.0 within this same frame.
    s->seq.Append(LinearTo(s->y, 1.f, 1.f));
    log.push_back("appended");
  });
  shared.seq.Append(LinearTo(shared.x, 1.f, 1.f)).AppendInterval(0.f);
  AdvanceTo(2.5);  // x ran 1..2, the appended step 2..3
  EXPECT_EQ(log, (std::vector<std::string>{"appended"}));
  EXPECT_EQ(shared.x.value, 1.f);
  EXPECT_FLOAT_EQ(shared.y.value, 0.5f);
  AdvanceTo(3.0);
  EXPECT_FALSE(shared.seq.IsActive());
}

TEST(TweenLifetimeTest, HandlesOutlivingTheirManagerAreInert) {
  Tween t;
  {
    double now = 0;
    // Both the manager and v end with this block while t lives on. The later completing kill must
    // therefore reach neither of them.
    Tweens tweens(now, nullptr);
    float v = 0;
    t = tweens.To(
        {}, [&] { return v; }, [&](float f) { v = f; }, 1.f, 1.f);
    EXPECT_TRUE(t.IsActive());
  }
  EXPECT_FALSE(t.IsActive());
  t.SetLoops(2).Kill(true);
  EXPECT_FALSE(Tween().IsActive());
}

// --- misuse ----------------------------------------------------------------------------------

// Each misuse aborts in debug builds; in release builds it is ignored, so the checks after
// each one hold in both.
TEST_F(TweenTest, MisuseIsRefused) {
  Prop p;
  Tween t = LinearTo(p, 1.f, 1.f);
  Tween seq = tweens.Sequence();
  Tween endless = LinearTo(p, 1.f, 1.f).SetLoops(-1);
  // In debug builds the macro runs its statement in a child process, so these tweens stay
  // unchanged in the parent. In release builds it runs here, so each refused call must leave the
  // state as it was.
  EXPECT_DEBUG_DEATH(t.SetLoops(0), "loops");
  EXPECT_DEBUG_DEATH(seq.SetEase(Ease::InQuad), "SetEase");
  EXPECT_DEBUG_DEATH(t.Append(LinearTo(p, 1.f, 1.f)), "sequences only");
  EXPECT_DEBUG_DEATH(t.AppendInterval(1.f), "sequences only");
  EXPECT_DEBUG_DEATH(seq.Append(seq), "itself");
  // A step without an end would never let the sequence move on to the next one.
  EXPECT_DEBUG_DEATH(seq.Append(endless), "endlessly");
  EXPECT_DEBUG_DEATH(seq.AppendInterval(-1.f), "interval");
  EXPECT_DEBUG_DEATH(LinearTo(p, 1.f, -1.f), "duration");
  EXPECT_DEBUG_DEATH(tweens.SetDefaultEase(Ease::Default), "default ease");
  // The zero-duration tween completes inside AdvanceTo, so its callback calls Advance while an
  // outer Advance is still running.
  EXPECT_DEBUG_DEATH(
      {
        LinearTo(p, 1.f, 0.f).OnComplete([&] { tweens.Advance(); });
        AdvanceTo(0.1);
      },
      "Advance");
  EXPECT_EQ(tweens.DefaultEase(), Ease::OutQuad);
  EXPECT_TRUE(endless.IsActive());
  AdvanceTo(1.0);
  EXPECT_FALSE(t.IsActive());  // still a single run
  // Every append to seq was refused, so it is still empty and finishes as soon as it is advanced.
  EXPECT_FALSE(seq.IsActive());
}

}  // namespace
}  // namespace engine
