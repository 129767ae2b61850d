#pragma once
// One named state of an animation controller, as level data authors it:
//
//   {"name": "Die", "pose": "Die", "loop": false, "length": 1.2,
//    "when": {"Die": true},
//    "events": [{"time": 1.2, "operation": "DestroyEnemy"}]}
//
//   name     the state's name (Animator::Play, CurrentState)
//   pose     a PoseKind name; "None" moves nothing
//   loop     true: the state repeats every `length` seconds; false: it plays once and holds its
//            last pose
//   length   seconds of one cycle or of the clip (> 0)
//   speed    playback rate (> 0), 1 by default
//   when     the conditions under which the controller picks this state: parameter name to true
//            or false (a bool), or to {"above": n} / {"below": n} (a float). No conditions: the
//            state can always be picked (the default state). States listed after the default
//            are never picked by conditions: they play only through Animator::Play.
//   events   at `time` seconds into the state (0..length), call the public operation named
//            `operation` of a component on the same entity (of type `component` when given)
//   blend    the two float parameters a Run pose follows, ["X", "Z"] by default

#include <string>
#include <vector>

#include "platform/anim/Pose.h"
#include "platform/data/Fields.h"

namespace engine {

/// One test of a parameter.
struct AnimationCondition {
  enum Kind { kIsTrue, kIsFalse, kAbove, kBelow };
  std::string parameter;  ///< its name
  Kind kind = kIsTrue;    ///< what must hold
  float value = 0;        ///< the threshold of kAbove / kBelow
};

/// A call made at a time into a state.
struct AnimationEvent {
  float time = 0;         ///< seconds into the state
  std::string operation;  ///< the operation's name in its component type
  std::string component;  ///< the component type's name; empty: the first that has it
};

/// A state as level data gives it; the keys above, by the same names.
struct AnimatorState {
  std::string name;
  PoseKind pose = PoseKind::None;
  bool loop = true;
  float length = 1.f;  ///< seconds
  float speed = 1.f;
  std::vector<AnimationCondition> when;    ///< all must hold
  std::vector<AnimationEvent> events;      ///< by time
  std::string blendX = "X", blendZ = "Z";  ///< the float parameters of a Run pose
};

namespace detail {
/// How level data writes a state (see the top of this file).
CodecPtr AnimatorStateCodec();
template <>
struct FieldTraits<AnimatorState> {
  static CodecPtr Codec() { return AnimatorStateCodec(); }
};
}  // namespace detail

}  // namespace engine
