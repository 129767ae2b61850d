#include "platform/anim/Pose.h"

#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr float kTau = 6.28318530717958647692f;

Vec3 LerpVec(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}

// Fast at first, slowing towards the end: 0.5 gives 0.75.
float EaseOut(float t) {
  return 1.f - (1.f - t) * (1.f - t);
}

Pose Idle(float u) {
  Pose p;
  float breathe = std::sin(u * kTau);
  p[Bone::Spine] = {2.f * breathe, 0, 0};
  // Turns against the spine, so the head sways less than the chest.
  p[Bone::Head] = {-1.5f * breathe, 0, 0};
  p[Bone::UpperArmL] = {3.f * breathe, 0, -7.f};
  p[Bone::UpperArmR] = {3.f * breathe, 0, 7.f};
  p[Bone::LowerArmL] = {-8, 0, 0};
  p[Bone::LowerArmR] = {-8, 0, 0};
  p.rootOffset = {0, 0.01f * breathe, 0};
  return p;
}

// A stride cycle: `swing` degrees of leg swing, arms opposite to legs.
Pose Stride(float u, float swing, float bob) {
  Pose p;
  float s = std::sin(u * kTau);
  float c = std::cos(u * kTau);
  p[Bone::UpperLegL] = {-swing * s, 0, 0};
  p[Bone::UpperLegR] = {swing * s, 0, 0};
  // Knees bend most while a leg swings forward under the body.
  p[Bone::LowerLegL] = {swing * (0.9f + 0.9f * c) * 0.6f, 0, 0};
  // Half a cycle apart from the left knee: at `u` = 0 with a swing of 30, the left bends 32.4
  // degrees and the right 0. Neither factor drops below 0, so a knee never bends the wrong way.
  p[Bone::LowerLegR] = {swing * (0.9f - 0.9f * c) * 0.6f, 0, 0};
  p[Bone::UpperArmL] = {swing * 0.8f * s, 0, -6};
  p[Bone::UpperArmR] = {-swing * 0.8f * s, 0, 6};
  p[Bone::LowerArmL] = {-25, 0, 0};
  p[Bone::LowerArmR] = {-25, 0, 0};
  // Runs from 0 down to -bob twice per cycle, once for each step.
  p.rootOffset = {0, bob * std::fabs(c) - bob, 0};
  return p;
}

Pose Fall(float u) {
  Pose p;
  // A whole number of kicks per cycle, so a looping fall repeats without a jump.
  float flail = std::sin(u * kTau * 3.f);
  p[Bone::UpperArmL] = {0, 0, -150.f + 15.f * flail};
  p[Bone::UpperArmR] = {0, 0, 150.f - 15.f * flail};
  p[Bone::LowerArmL] = {0, 0, -10};
  p[Bone::LowerArmR] = {0, 0, 10};
  p[Bone::UpperLegL] = {-25.f + 10.f * flail, 0, -5};
  p[Bone::UpperLegR] = {-25.f - 10.f * flail, 0, 5};
  p[Bone::LowerLegL] = {35, 0, 0};
  p[Bone::LowerLegR] = {35, 0, 0};
  return p;
}

Pose Landed(float u) {
  Pose p;
  // Halfway through, `c` is 0.25: the hips are down 0.07 and the knees bent 23.75 degrees.
  float c = 1.f - EaseOut(u);  // deepest at the touch-down, upright at the end
  p[Bone::UpperLegL] = {-55.f * c, 0, -4.f * c};
  p[Bone::UpperLegR] = {-55.f * c, 0, 4.f * c};
  p[Bone::LowerLegL] = {95.f * c, 0, 0};
  p[Bone::LowerLegR] = {95.f * c, 0, 0};
  p[Bone::Spine] = {25.f * c, 0, 0};
  p[Bone::UpperArmL] = {-20.f * c, 0, -35.f * c};
  p[Bone::UpperArmR] = {-20.f * c, 0, 35.f * c};
  p.rootOffset = {0, -0.28f * c, 0};
  return p;
}

Pose Die(float u) {
  Pose p;
  float f = EaseOut(u);
  p.rootRotation = {-90.f * f, 0, 0};
  // Lifted by about a body's thickness so that it lies on the floor, not in it.
  p.rootOffset = {0, 0.15f * f, 0};
  p[Bone::UpperArmL] = {0, 0, -70.f * f};
  p[Bone::UpperArmR] = {0, 0, 70.f * f};
  p[Bone::UpperLegL] = {0, 0, -12.f * f};
  p[Bone::UpperLegR] = {0, 0, 12.f * f};
  // Chin up: the head rests on its back rather than sinking into the floor.
  p[Bone::Head] = {20.f * f, 0, 0};
  return p;
}

Pose Run(float u, float x, float z) {
  // The length of the input sets how much running shows: (0.3, 0.4) gives an even mix with Idle,
  // and (1, 1) is capped at 1.
  float amount = Clamp01(std::sqrt(x * x + z * z));
  Pose run = Stride(u, 40.f, 0.06f);
  // Replaces the looser elbows that Stride sets.
  run[Bone::LowerArmL] = {-70, 0, 0};
  run[Bone::LowerArmR] = {-70, 0, 0};
  Pose p = Pose::Blend(Idle(u), run, amount);
  // Leans into the direction of the drag.
  p[Bone::Spine] = p[Bone::Spine] + Vec3{12.f * Clamp(z, -1, 1), 0, -10.f * Clamp(x, -1, 1)};
  return p;
}

Pose Squash(float u) {
  Pose p;
  // Half a sine wave, so the scale is 1 at both ends; in the middle it is 1.25 wide and 0.7 high.
  float s = std::sin(u * kTau * 0.5f);
  p.rootScale = {1.f + 0.25f * s, 1.f - 0.3f * s, 1.f + 0.25f * s};
  return p;
}

// Kept out of EvaluatePose, so that a call that takes the kept pose does not pay for this one's
// stack frame.
[[gnu::noinline]] Pose Evaluate(PoseKind kind, float progress, float blendX, float blendZ) {
  float u = std::isfinite(progress) ? Clamp01(progress) : 0.f;
  switch (kind) {
    case PoseKind::None:
      return {};
    case PoseKind::Idle:
      return Idle(u);
    case PoseKind::Walk:
      return Stride(u, 30.f, 0.04f);
    case PoseKind::Fall:
      return Fall(u);
    case PoseKind::Landed:
      return Landed(u);
    case PoseKind::Die:
      return Die(u);
    case PoseKind::Run:
      return Run(u, blendX, blendZ);
    case PoseKind::Squash:
      return Squash(u);
  }
  return {};
}

// The arguments of the last evaluation, bit for bit (so that -0 and NaN key apart), and its pose.
// Figures that entered their states in the same frame, such as a wave of enemies spawned
// together, are at the same progress frame after frame: all but the first of them take the pose
// kept here, which is what evaluating it again would give.
struct LastPose {
  PoseKind kind = PoseKind::None;
  uint32_t progress = 0, blendX = 0, blendZ = 0;
  bool valid = false;
  Pose pose;
};
thread_local LastPose gLast;

}  // namespace

// Angles are mixed as plain numbers, without taking the shorter way round: halfway from 170 to
// -170 degrees is 0.
Pose Pose::Blend(const Pose& a, const Pose& b, float t) {
  t = Clamp01(t);
  Pose p;
  for (size_t i = 0; i < kBoneCount; ++i) p.bones[i] = LerpVec(a.bones[i], b.bones[i], t);
  p.rootOffset = LerpVec(a.rootOffset, b.rootOffset, t);
  p.rootRotation = LerpVec(a.rootRotation, b.rootRotation, t);
  p.rootScale = LerpVec(a.rootScale, b.rootScale, t);
  return p;
}

Pose EvaluatePose(PoseKind kind, float progress, float blendX, float blendZ) {
  const uint32_t p = FloatBits(progress), x = FloatBits(blendX), z = FloatBits(blendZ);
  LastPose& last = gLast;
  if (!(last.valid && last.kind == kind && last.progress == p && last.blendX == x &&
        last.blendZ == z)) {
    last.pose = Evaluate(kind, progress, blendX, blendZ);
    last.kind = kind;
    last.progress = p;
    last.blendX = x;
    last.blendZ = z;
    last.valid = true;
  }
  return last.pose;
}

}  // namespace engine
