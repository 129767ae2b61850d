#pragma once
// Draws a jointed figure built from primitives (capsule limbs, a sphere head), posed by the
// Animator on the same entity (the rest pose without one).
//
// Figures stand on the entity's origin facing its +z, about 2 units tall at scale 1:
//   Stickman   thin limbs; slot 0 the body, slot 1 the head
//   Character  the player's sturdier figure; slot 0 the body, slot 1 the head, slot 2 the legs
// Slots a list does not have fall back to its last slot, so one material colours everything.

#include <array>
#include <vector>

#include "platform/anim/Pose.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace engine {

/// The figures a FigureRenderer can draw.
enum class FigureKind { Stickman, Character };
template <>
struct EnumNames<FigureKind> {
  static constexpr std::array names{"Stickman", "Character"};
};

/// One primitive of a posed figure, placed in the figure's space (before the entity's placement).
struct FigurePart {
  PrimitiveMesh mesh = PrimitiveMesh::Capsule;  ///< the primitive drawn
  Vec3 position;                                ///< its centre
  Quat rotation;
  Vec3 scale{1, 1, 1};  ///< of the primitive's unit size
  size_t slot = 0;      ///< material slot
};

class FigureRenderer : public Renderer {
 public:
  /// Which figure to draw.
  FigureKind figure = FigureKind::Stickman;

  /// The parts of figure `kind` in pose `pose` (root offset, turn and scale applied). Pure.
  static std::vector<FigurePart> BuildParts(FigureKind kind, const Pose& pose);
  /// The figure-space position of a bone's joint in `pose` (where a hat or a held item goes).
  static Vec3 JointPosition(FigureKind kind, const Pose& pose, Bone bone);

  /// Level data: the Renderer fields and "figure".
  static void Declare(TypeBuilder<FigureRenderer>& t) {
    t.Inherit<Renderer>().Field("figure", &FigureRenderer::figure);
  }
};

}  // namespace engine
