#pragma once
// Draws one primitive mesh at its entity's placement with material slot 0; a box may also draw a
// frame along its twelve edges with material slot 1 (a number cube's border).
//
// Meshes, in the entity's local units: Box 1 x 1 x 1; Sphere 1 across; Capsule and Cylinder
// 1 across and 2 tall along y; Plane 10 x 10 in x-z facing +y; Quad 1 x 1 in x-y facing -z. All
// are centred on the entity. An Animator on the same entity squashes and turns the mesh (its
// pose's root scale and rotation, about the entity's origin).

#include <array>

#include "platform/render/Renderer.h"

namespace engine {

/// The meshes a MeshRenderer can draw (sizes above).
enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Quad };
template <>
struct EnumNames<PrimitiveMesh> {
  static constexpr std::array names{"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
};

class MeshRenderer : public Renderer {
 public:
  /// Which mesh to draw.
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  /// The mesh's own size, multiplying its unit size, before the entity's scale.
  Vec3 size{1, 1, 1};
  /// Box only: the width of the frame drawn along its edges with slot 1, in the mesh's units
  /// (after `size`, before the entity's scale); 0 draws no frame.
  float border = 0;

  /// Level data: the Renderer fields, "mesh", "size" and "border".
  static void Declare(TypeBuilder<MeshRenderer>& t) {
    t.Inherit<Renderer>()
        .Field("mesh", &MeshRenderer::mesh)
        .Field("size", &MeshRenderer::size)
        .Field("border", &MeshRenderer::border);
  }
};

}  // namespace engine
