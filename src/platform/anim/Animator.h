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
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorState.h"
#include "platform/anim/Pose.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

class Animator : public Component {
 public:
  /// Seconds over which a new state's pose blends in from the old one; 0 cuts.
  float crossFade = 0.15f;

  /// The states, in the order in which their conditions are tried (level data "states").
  const std::vector<AnimatorState>& States() const { return states_; }
  /// Replaces the states. The next OnUpdate picks a state from the new list and shows it from its
  /// start without blending in, as the first update of a new controller does. Callable from any
  /// callback (an event of this controller fires no further events of the old list).
  void SetStates(std::vector<AnimatorState> states);

  /// Sets a bool parameter (created when new). Takes effect at the next OnUpdate. Callable from
  /// any callback.
  void SetBool(std::string_view name, bool value);
  /// A bool parameter; false when never set.
  bool GetBool(std::string_view name) const;
  /// Sets a float parameter (created when new). Callable from any callback.
  void SetFloat(std::string_view name, float value);
  /// A float parameter; 0 when never set.
  float GetFloat(std::string_view name) const;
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
    t.Field("states", &Animator::states_).Field("crossFade", &Animator::crossFade);
  }

 private:
  struct Parameter {
    std::string name;
    float value = 0;
  };
  // The parameter's index in params_, or -1 when it was never set.
  int IndexOf(std::string_view name) const;
  float ValueAt(int index) const {
    return index >= 0 ? params_[static_cast<size_t>(index)].value : 0.f;
  }
  void Set(std::string_view name, float value);
  bool Holds(const AnimatorState& s) const;
  int Select(double now);
  // Works out pick_ (kept out of Select, which then inlines into every update).
  void Pick();
  void Enter(int index, double now);
  // Fires the events of the current state in (from, to]; false when an event changed the state
  // or switched the entity off.
  bool FireEvents(float from, float to);
  void Invoke(const AnimatorState& s, const AnimationEvent& ev);

  // The fields of the current state that every update reads, copied on entry so that an update
  // without due events does not reach into the list of states.
  struct Timing {
    float length = 1.f;
    float speed = 1.f;
    PoseKind pose = PoseKind::None;
    bool loop = true;
    bool hasEvents = false;
  };

  // What every update reads comes first, then the pose it writes, then the rest.
  int current_ = -1;
  Timing timing_;
  // The first state whose conditions hold (-1: none), kept while it cannot change: conditions
  // read only the states and the parameter values, and every change of those clears
  // `pickValid_`. A walker sets the same bool every frame; that changes nothing.
  int pick_ = -1;
  // Indices in params_ of the current state's blend floats (-1: never set), kept until the state
  // changes or a parameter is added.
  int blendX_ = -1, blendZ_ = -1;
  // Index in params_ of the parameter set last (-1: none yet).
  int lastSet_ = -1;
  bool pickValid_ = false;
  bool blendValid_ = false;
  bool played_ = false;
  bool fading_ = false;
  float stateTime_ = 0;
  float firedUpTo_ = -1;  // state time up to which events have fired
  uint64_t entries_ = 0;  // counts state entries, so an event can tell that it caused one
  double enteredAt_ = 0;
  double fadeStart_ = 0;
  Pose pose_;
  // Private so that every change of the list goes through SetStates, which drops what is derived
  // from it above. The loader and template copies write it before the controller is created.
  std::vector<AnimatorState> states_;
  std::vector<Parameter> params_;
  Pose fadeFrom_;
  std::vector<std::string> warned_;
};

}  // namespace engine
