// Animation controllers: parameters pick states, states fire their events once at their time,
// and events call a component's operation by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderTestSupport.h"
#include "support/TestEngine.h"

using engine::Animator;
using testing_support::CallLog;
using testing_support::TestGame;

namespace {

// Removes its entity when its operation is called, as an enemy's removal does.
class Remover : public engine::Component {
 public:
  // The animator calls this while it updates the same entity. The removal takes effect at the end
  // of the frame, so the component stays alive until the call returns.
  void Remove() { GetScene().Destroy(&GetEntity()); }
  // Makes the method reachable under the name that the event's "operation" in the level data uses.
  static void Declare(engine::TypeBuilder<Remover>& t) { t.Operation("Remove", &Remover::Remove); }
};

class AnimatorEvents : public ::testing::Test {
 protected:
  // Also called directly by a test that needs a fresh scene for each frame time. Loading replaces
  // the scene, so the animator has to be looked up again each time.
  void SetUp() override {
    scene_ = &game_.Load("render/animator.json");
    animator_ = scene_->Find("Enemy")->GetComponent<Animator>();
    ASSERT_TRUE(animator_);
  }
  // Counts over the whole shared log, so tests clear the log or compare two counts.
  int Pings() const {
    return static_cast<int>(std::count(CallLog().begin(), CallLog().end(), "enemy:Ping"));
  }
  // Runs frames until `seconds` of game time have passed; returns the game times of the frames
  // in which pings happened.
  std::vector<double> RunFor(double seconds, float dt) {
    std::vector<double> at;
    const double end = game_.E().Time() + seconds;
    // The small slack keeps rounding in the summed time from adding a frame. The run may
    // overshoot: 3 s at 0.07 takes 43 frames, or 3.01 s.
    while (game_.E().Time() + 1e-9 < end) {
      int before = Pings();
      game_.E().Frame(dt);
      // Adds one entry per ping, so a frame that fires twice shows up as two equal times.
      for (int i = before; i < Pings(); ++i) at.push_back(game_.E().Time());
    }
    return at;
  }

  TestGame game_;
  engine::Scene* scene_ = nullptr;
  Animator* animator_ = nullptr;
};

}  // namespace

TEST_F(AnimatorEvents, StatesFollowTheParametersInListOrder) {
  game_.Run(1);
  EXPECT_EQ(animator_->CurrentState(), "Idle") << "the state without conditions";
  animator_->SetBool("Walk", true);
  game_.Run(1);
  EXPECT_EQ(animator_->CurrentState(), "Walk");
  // Run's condition now holds as well, but the first state in the list whose conditions hold wins,
  // and Walk still does.
  animator_->SetFloat("Speed", 0.8f);
  game_.Run(1);
  EXPECT_EQ(animator_->CurrentState(), "Walk") << "Walk is listed before Run";
  // Speed is still 0.8, so Run takes over without being set again.
  animator_->SetBool("Walk", false);
  game_.Run(1);
  EXPECT_EQ(animator_->CurrentState(), "Run") << "a float above its threshold";
  animator_->SetBool("Walk", true);
  animator_->SetBool("Die", true);
  game_.Run(1);
  EXPECT_EQ(animator_->CurrentState(), "Die") << "Die prevails over Walk";
  EXPECT_TRUE(animator_->GetBool("Die"));
  // A parameter that was never set reads as false or 0 instead of being an error.
  EXPECT_FALSE(animator_->GetBool("Never set"));
  EXPECT_EQ(animator_->GetFloat("Never set"), 0.f);
}

TEST_F(AnimatorEvents, AnEventFiresOnceInTheFirstFrameThatReachesItsTime) {
  // The event is at 1.0 s. Frames of 0.25 s land on it exactly, while 0.07 and 0.3 step over it.
  // At 0.3 the state times are 0.3, 0.6, 0.9 and 1.2, so it fires at 1.2, inside the window from
  // 1.0 to 1.3.
  for (float dt : {1.f / 60.f, 1.f / 30.f, 0.07f, 0.25f, 0.3f}) {
    SCOPED_TRACE("frame time " + std::to_string(dt));
    // A fresh scene for each frame time, as the Die state from the previous round would otherwise
    // still hold.
    SetUp();
    CallLog().clear();
    game_.Run(3, dt);
    animator_->SetBool("Die", true);
    // The frame that enters Die; its game time is the zero point for the event's time.
    game_.E().Frame(dt);
    ASSERT_EQ(animator_->CurrentState(), "Die");
    const double entered = game_.E().Time();
    std::vector<double> at = RunFor(3.0, dt);
    ASSERT_EQ(at.size(), 1u) << "once, and never again while the state holds";
    EXPECT_GE(at[0], entered + 1.0 - 1e-6);
    EXPECT_LT(at[0], entered + 1.0 + dt - 1e-6) << "in the first frame at or past its time";
    // About 3 s have passed, yet the state time stays at the clip's length of 1 s and does not
    // wrap.
    EXPECT_FLOAT_EQ(animator_->StateTime(), 1.f) << "a clip holds its end";
  }
}

TEST_F(AnimatorEvents, LoopingStatesFireInEveryPass) {
  animator_->SetBool("Walk", true);
  game_.Run(1);
  const double entered = game_.E().Time();
  CallLog().clear();
  std::vector<double> at = RunFor(2.0, 1.f / 60.f);
  // Walk repeats every 0.5 s with its event at 0.25 s, so 2 s give pings at 0.25, 0.75, 1.25 and
  // 1.75.
  ASSERT_EQ(at.size(), 4u);
  for (size_t i = 0; i < at.size(); ++i)
    EXPECT_NEAR(at[i], entered + 0.25 + 0.5 * static_cast<double>(i), 1.f / 60.f + 1e-6) << i;
  // Leaving the state stops its events.
  animator_->SetBool("Walk", false);
  CallLog().clear();
  // A full second would hold two more pings if the loop went on in the background.
  RunFor(1.0, 1.f / 60.f);
  EXPECT_EQ(Pings(), 0);
}

TEST_F(AnimatorEvents, PlayedStateHoldsUntilItEnds) {
  game_.Run(1);
  CallLog().clear();
  // Play picks a state by name, regardless of its conditions.
  ASSERT_TRUE(animator_->Play("Hop"));
  game_.Run(1);
  EXPECT_EQ(animator_->CurrentState(), "Hop");
  EXPECT_EQ(Pings(), 1) << "an event at time 0 fires on entry";
  game_.Run(12);  // 0.2 s
  EXPECT_EQ(animator_->CurrentState(), "Hop") << "Idle holds, but a played state plays out";
  // Now 33 frames, or 0.55 s, after Play: Hop has ended, and the choice goes back to the
  // conditions, which leave Idle.
  game_.Run(20);
  EXPECT_EQ(animator_->CurrentState(), "Idle");
  // The event at time 0 belongs to the entry and must not fire again when the state ends.
  EXPECT_EQ(Pings(), 1);

  // An unknown name returns false, leaves the current state alone and writes a log line.
  EXPECT_FALSE(animator_->Play("Fly"));
  EXPECT_EQ(animator_->CurrentState(), "Idle");
  const auto& lines = game_.E().GetLog().Lines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) {
                           return l.find("no state \"Fly\"") != std::string::npos;
                         }),
            lines.end());
}

TEST_F(AnimatorEvents, AnEventWithoutATargetIsLoggedOnce) {
  game_.Run(1);
  // Hop is played three times, but its unresolved event may be logged once, so a repeating state
  // cannot flood the log.
  for (int i = 0; i < 3; ++i) {
    animator_->Play("Hop");
    game_.Run(30);
  }
  const auto& lines = game_.E().GetLog().Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("event \"Missing\"") != std::string::npos &&
                                   l.find("entity 'Enemy'") != std::string::npos;
                          }),
            1);
}

TEST_F(AnimatorEvents, DeathStateRemovesItsEntityWhenItHasPlayed) {
  // Must come before the load, because the scene names this component type.
  game_.E().Registry().Register<Remover>("Remover");
  render_test::SceneFiles files;
  // The event sits exactly at the end of a state that does not loop, so the clip stopping there
  // must not swallow it.
  std::string path = files.Write("dying.json", R"({"entities": [{"name": "Dying", "components": [
      {"type": "Remover"},
      {"type": "Animator", "states": [
        {"name": "Die", "pose": "Die", "loop": false, "length": 0.5, "when": {"Die": true},
         "events": [{"time": 0.5, "operation": "Remove"}]},
        {"name": "Idle", "pose": "Idle"}]}]}]})");
  ASSERT_EQ(game_.E().LoadScenePath(path), "");
  // Held as an EntityRef because a raw pointer would dangle after the removal, whereas the
  // reference then tests false.
  engine::EntityRef dying = game_.E().ActiveScene()->Find("Dying")->Ref();
  dying->GetComponent<Animator>()->SetBool("Die", true);
  game_.Run(20);  // 0.33 s
  EXPECT_TRUE(dying);
  // 40 frames in all, about 0.67 s, which is past the event at 0.5 s.
  game_.Run(20);
  EXPECT_FALSE(dying) << "removed at the end of the frame in which the event fired";
}

TEST_F(AnimatorEvents, ReplacedStatesArePickedFromTheNewList) {
  animator_->SetBool("Walk", true);
  game_.Run(3);
  ASSERT_EQ(animator_->CurrentState(), "Walk");
  // The picked state's place in the old list (second) is the default's in the new one.
  std::vector<engine::AnimatorState> states(2);
  states[0].name = "Crouch";
  states[0].pose = engine::PoseKind::Landed;
  states[0].when = {{"Walk", engine::AnimationCondition::kIsTrue, 0}};
  states[1].name = "Stand";
  states[1].pose = engine::PoseKind::Idle;
  // Walk is not set again: parameters outlive the list. An index kept from the old list would
  // select Stand, so the animator has to choose afresh.
  animator_->SetStates(states);
  game_.Run(1);
  EXPECT_EQ(animator_->CurrentState(), "Crouch");
  // The frame that enters a state does not advance its time.
  EXPECT_EQ(animator_->StateTime(), 0.f) << "entered from its start";
  EXPECT_EQ(animator_->States().size(), 2u);
  animator_->SetBool("Walk", false);
  game_.Run(1);
  EXPECT_EQ(animator_->CurrentState(), "Stand");
}

TEST(AnimatorBlend, TheRunPoseFollowsItsFloatsWheneverTheyAreSet) {
  render_test::SceneFiles files;
  // A crossFade of 0 keeps the previous state's pose out of the result, so it can be compared with
  // a single evaluated pose. Run names no blend parameters, while Strafe names two.
  std::string path = files.Write("runner.json", R"({"entities": [{"name": "Runner", "components": [
      {"type": "Animator", "crossFade": 0, "states": [
        {"name": "Strafe", "pose": "Run", "length": 0.6, "when": {"Strafe": true},
         "blend": ["Side", "Ahead"]},
        {"name": "Run", "pose": "Run", "length": 0.6}]}]}]})");
  TestGame game(files.Dir());
  ASSERT_EQ(game.E().LoadScenePath(path), "");
  Animator* a = game.E().ActiveScene()->Find("Runner")->GetComponent<Animator>();
  // Each step sets one parameter (most of them new to the controller), runs a few frames and names
  // the state and the two floats its pose must follow.
  struct Step {
    const char* parameter;
    float value;
    const char* state;
    float x, z;
  };
  // Run follows X and Z by default, so setting Side leaves its pose alone. Strafe then starts with
  // the Side value stored earlier and 0 for Ahead, which is not set yet. Back in Run, X and Z
  // still hold their values.
  const Step steps[] = {
      {nullptr, 0, "Run", 0, 0},        {"Z", 1, "Run", 0, 1},
      {"X", -0.5f, "Run", -0.5f, 1},    {"Side", 0.8f, "Run", -0.5f, 1},
      {"Strafe", 1, "Strafe", 0.8f, 0}, {"Ahead", -0.3f, "Strafe", 0.8f, -0.3f},
      {"Strafe", 0, "Run", -0.5f, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.parameter ? step.parameter : "(none)");
    // Sets Strafe as a float too, though its condition asks for true: 1 meets it and 0 does not.
    if (step.parameter) a->SetFloat(step.parameter, step.value);
    game.Run(7);
    ASSERT_EQ(a->CurrentState(), step.state);
    const float t = a->StateTime();
    // EvaluatePose takes the phase as a fraction of the clip, so a state time of 0.1 s becomes 0.1
    // / 0.6, about 0.167.
    const engine::Pose want =
        engine::EvaluatePose(engine::PoseKind::Run, std::fmod(t, 0.6f) / 0.6f, step.x, step.z);
    const engine::Pose& got = a->CurrentPose();
    for (size_t b = 0; b < engine::kBoneCount; ++b) {
      EXPECT_NEAR(got.bones[b].x, want.bones[b].x, 1e-4f) << "bone " << b;
      EXPECT_NEAR(got.bones[b].z, want.bones[b].z, 1e-4f) << "bone " << b;
    }
    EXPECT_NEAR(got.rootOffset.y, want.rootOffset.y, 1e-6f);
  }
}

TEST(AnimatorData, BadStatesAreRefused) {
  struct Case {
    const char* state;
    const char* error;
  };
  // Each state breaks one rule and is paired with part of the message it must produce. The 1.5 s
  // event lies past its state's length of 1, and "loops" is refused because the key is "loop".
  const Case cases[] = {
      {R"({"pose": "Walk"})", "non-empty \"name\""},
      {R"({"name": "A", "pose": "Fly"})", "\"pose\": unknown value \"Fly\""},
      {R"({"name": "A", "length": 0})", "\"length\": expected a number above 0"},
      {R"({"name": "A", "length": 1, "events": [{"time": 1.5, "operation": "X"}]})",
       "must lie within the state"},
      {R"({"name": "A", "events": [{"time": 0.5}]})", "expected {\"time\": seconds"},
      {R"({"name": "A", "when": {"Walk": "yes"}})", "\"when\": \"Walk\": expected true, false"},
      {R"({"name": "A", "loops": true})", "unknown key \"loops\""},
  };
  for (const Case& c : cases) {
    render_test::SceneFiles files;
    std::string path =
        files.Write("scene.json", std::string(R"({"entities": [{"name": "E", "components": [)") +
                                      R"({"type": "Animator", "states": [)" + c.state + "]}]}]}");
    TestGame game(files.Dir());
    std::string error = game.E().LoadScenePath(path);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.state << " gave: " << error;
    // The message also has to name the component field, so that the author of a level can find the
    // bad state.
    EXPECT_NE(error.find("field 'states'"), std::string::npos) << error;
  }
}
