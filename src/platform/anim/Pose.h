#pragma once
// Procedural poses of the two figures the engine draws from primitives (the stickman and the
// player's character): a rotation per bone plus a whole-figure offset, turn and squash. The
// animation controller picks a pose by name and evaluates it at the state's progress.
//
// Figure space: the figure stands on y = 0 facing +z, its left side towards -x. A bone rotation is
// Euler degrees (z, then x, then y) relative to the parent bone; positive x swings a hanging limb
// backwards (towards -z), positive z swings it towards +x.

#include <array>
#include <cstddef>

#include "platform/core/Math.h"
#include "platform/data/Fields.h"

namespace engine {

/// The bones of both figures, parents before children.
enum class Bone {
  Hips,
  Spine,
  Head,
  UpperArmL,
  LowerArmL,
  UpperArmR,
  LowerArmR,
  UpperLegL,
  LowerLegL,
  UpperLegR,
  LowerLegR,
};
/// Number of bones.
inline constexpr size_t kBoneCount = 11;

/// The named poses level data can give a state.
enum class PoseKind {
  None,    ///< the rest pose, no motion
  Idle,    ///< standing, breathing; one breath per cycle
  Walk,    ///< one stride (two steps) per cycle
  Fall,    ///< arms up, legs kicking, while dropping
  Landed,  ///< a crouch that straightens up over the clip
  Die,     ///< falls over backwards over the clip and lies still
  Run,     ///< running, blended by two floats: sideways (x) and forward (z), -1..1 each
  Squash,  ///< squashes and springs back over the clip (whole-figure scale)
};
template <>
struct EnumNames<PoseKind> {
  static constexpr std::array names{"None",   "Idle", "Walk", "Fall",
                                    "Landed", "Die",  "Run",  "Squash"};
};

/// A figure's pose.
struct Pose {
  /// Per bone, Euler degrees relative to the parent bone (index by `Bone`).
  std::array<Vec3, kBoneCount> bones{};
  /// Figure-space offset of the whole figure (bobbing, crouching), after its turn and scale.
  Vec3 rootOffset{};
  /// Euler degrees turning the whole figure about its feet (falling over).
  Vec3 rootRotation{};
  /// Scale of the whole figure about its feet (squash and stretch).
  Vec3 rootScale{1, 1, 1};

  /// The rotation of bone `b`.
  Vec3& operator[](Bone b) { return bones[static_cast<size_t>(b)]; }
  const Vec3& operator[](Bone b) const { return bones[static_cast<size_t>(b)]; }
  /// Linear blend from `a` (t = 0) to `b` (t = 1), value by value.
  static Pose Blend(const Pose& a, const Pose& b, float t);
};

/// The pose `kind` at `progress` (0..1 through one cycle or clip) with the two blend floats
/// (used by Run only). Pure; the last evaluation is kept, so figures at the same progress (a
/// wave of enemies walking in step) share one.
Pose EvaluatePose(PoseKind kind, float progress, float blendX = 0, float blendZ = 0);

}  // namespace engine
