#pragma once
// Draws one primitive mesh at its entity's placement with material slot 0.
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

  /// Level data: the Renderer fields and "mesh".
  static void Declare(TypeBuilder<MeshRenderer>& t) {
    t.Inherit<Renderer>().Field("mesh", &MeshRenderer::mesh);
  }
};

}  // namespace engine
