#pragma once
// Internal: vertex and index data of the primitive meshes (see MeshRenderer.h for their sizes).
// Triangles wind counter-clockwise seen from outside (right-handed), normals point outwards.

#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace engine::detail {

struct MeshVertex {
  float position[3];
  float normal[3];
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

/// The geometry of `mesh`. Pure.
MeshData BuildPrimitive(PrimitiveMesh mesh);

}  // namespace engine::detail
