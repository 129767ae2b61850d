#pragma once
// An animation controller: named float and bool parameters, named states (see AnimatorState.h),
// and the pose of the current state, which the figure renderers on the same entity draw and
// every renderer on it takes its squash and turn from.
//
// Each frame (in OnUpdate) the controller picks the first state in its list whose conditions all
// hold; a state entered through `Play` holds instead until it has played to its end (a looping
// one until the next `Play`). Entering a state starts its time at 0 and blends from the old pose
// over `crossFade` seconds. State time is game time since entry times the state's speed, so an
// event at time T fires once, in the first frame whose state time has reached T (within 1e-6 s),
// and again in each later pass of a looping state.
//
// Events call a public operation (see TypeBuilder::Operation) of a component on the same entity
// by name, e.g. the death state calling the enemy's removal once it has played.

#include <string>
#include <vector>

#include "platform/anim/AnimatorState.h"
#include "platform/anim/Pose.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

class Animator : public Component {
 public:
  /// The states, in the order in which their conditions are tried.
  std::vector<AnimatorState> states;
  /// Seconds over which a new state's pose blends in from the old one; 0 cuts.
  float crossFade = 0.15f;

  /// Sets a bool parameter (created when new). Takes effect at the next OnUpdate. Callable from
  /// any callback.
  void SetBool(const std::string& name, bool value);
  /// A bool parameter; false when never set.
  bool GetBool(const std::string& name) const;
  /// Sets a float parameter (created when new). Callable from any callback.
  void SetFloat(const std::string& name, float value);
  /// A float parameter; 0 when never set.
  float GetFloat(const std::string& name) const;
  /// Enters state `name` now, from its start. Returns false, and logs a line, when the controller
  /// has no such state. Callable from any callback (also from an event of this controller).
  bool Play(const std::string& name);
  /// True when a state of that name exists.
  bool HasState(const std::string& name) const;

  /// The current state's name; empty before the first update or without states.
  const std::string& CurrentState() const;
  /// Seconds into the current state (speed applied) as of the last update.
  float StateTime() const { return stateTime_; }
  /// The pose of the last update (the rest pose before the first).
  const Pose& CurrentPose() const { return pose_; }

  /// Picks the first state, shown from the first frame without blending in.
  void OnStart() override;
  /// Picks the state, advances its time, fires its due events and poses.
  void OnUpdate() override;

  /// Level data: "states" (see AnimatorState.h) and "crossFade".
  static void Declare(TypeBuilder<Animator>& t) {
    t.Field("states", &Animator::states).Field("crossFade", &Animator::crossFade);
  }

 private:
  struct Parameter {
    std::string name;
    float value = 0;
  };
  const Parameter* Find(const std::string& name) const;
  void Set(const std::string& name, float value);
  bool Holds(const AnimatorState& s) const;
  int Select(double now) const;
  void Enter(int index, double now);
  // Fires the events of the current state in (from, to]; false when an event changed the state
  // or switched the entity off.
  bool FireEvents(float from, float to);
  void Invoke(const AnimatorState& s, const AnimationEvent& ev);

  std::vector<Parameter> params_;
  int current_ = -1;
  uint64_t entries_ = 0;  // counts state entries, so an event can tell that it caused one
  double enteredAt_ = 0;
  float stateTime_ = 0;
  float firedUpTo_ = -1;  // state time up to which events have fired
  bool played_ = false;
  bool fading_ = false;
  double fadeStart_ = 0;
  Pose fadeFrom_;
  Pose pose_;
  std::vector<std::string> warned_;
};

}  // namespace engine
