#pragma once
// Internal: the primitive meshes on the GPU and instanced drawing of them. Every instance carries
// its own model matrix, colour and emission, so all the boxes of a frame, whatever their
// materials, cost one draw call.

#include <array>
#include <vector>

#include "platform/render/MeshRenderer.h"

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
  struct Gpu {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };
  static constexpr size_t kMeshCount = 6;
  std::array<Gpu, kMeshCount> meshes_{};
  unsigned instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
};

}  // namespace engine::detail
