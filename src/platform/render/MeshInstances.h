#pragma once
// Internal: the primitive meshes and drawing many copies of them. Every instance carries its own
// model matrix, colour and emission; the copies of a mesh are placed on the CPU into one vertex
// buffer, so all the boxes of a frame, whatever their materials, cost one plain draw call.
// (Software GL, as in a browser without a GPU, pays a set-up for each copy of an instanced draw.)

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveGeometry.h"
#include "platform/render/StreamBuffer.h"

namespace engine::detail {

/// One drawn copy of a mesh.
struct MeshInstance {
  float model[16];    ///< column-major model matrix
  float color[4];     ///< main colour
  float emission[4];  ///< rgb added to the lit colour; a = 1 for unlit
};

class MeshInstances {
 public:
  MeshInstances() = default;
  ~MeshInstances();
  MeshInstances(const MeshInstances&) = delete;
  MeshInstances& operator=(const MeshInstances&) = delete;

  /// Uploads the meshes (current context required).
  void Create();
  /// Draws `count` instances of `mesh` with the bound program. Returns the draw calls made.
  int Draw(PrimitiveMesh mesh, const MeshInstance* instances, size_t count);
  /// Triangles of one copy of `mesh`.
  size_t Triangles(PrimitiveMesh mesh) const;

 private:
  /// A vertex of a placed copy: world position and normal, and its instance's colours.
  struct PlacedVertex {
    float position[3];
    float normal[3];
    float color[4];
    float emission[4];
  };
  static constexpr size_t kMeshCount = 6;
  std::array<MeshData, kMeshCount> meshes_{};
  unsigned vao_ = 0;
  StreamBuffer vbo_, ibo_;
  std::vector<PlacedVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine::detail
