/*
 * Turns a batch of mesh copies into one indexed draw call by transforming their vertices on the
 * CPU. Create has to run first, with a context current: it builds the meshes and records the
 * vertex layout in the vertex array. Each Draw then overwrites the two scratch vectors with placed
 * vertices and shifted indices, appends them to the stream buffers and draws that range.
 */
#include "platform/render/MeshInstances.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/GL.h"

namespace engine::detail {

namespace {
// A mat4 attribute takes four locations, so kModel covers 2 to 5 and the colour starts at 6.
constexpr GLuint kPosition = 0, kNormal = 1, kModel = 2, kColor = 6, kEmission = 7;
}  // namespace

MeshInstances::~MeshInstances() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void MeshInstances::Create() {
  for (size_t i = 0; i < kMeshCount; ++i)
    meshes_[i] = BuildPrimitive(static_cast<PrimitiveMesh>(i));
  glGenVertexArrays(1, &vao_);
  // Bound before the buffers are set up, because the vertex array records the element buffer
  // binding and the attribute pointers.
  glBindVertexArray(vao_);
  vbo_.Create(GL_ARRAY_BUFFER, 4096 * sizeof(PlacedVertex));
  ibo_.Create(GL_ELEMENT_ARRAY_BUFFER, 8192 * sizeof(uint32_t));
  auto attribute = [](GLuint location, GLint size, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(PlacedVertex),
                          reinterpret_cast<void*>(offset));
  };
  attribute(kPosition, 3, offsetof(PlacedVertex, position));
  attribute(kNormal, 3, offsetof(PlacedVertex, normal));
  attribute(kColor, 4, offsetof(PlacedVertex, color));
  attribute(kEmission, 4, offsetof(PlacedVertex, emission));
  glBindVertexArray(0);
}

size_t MeshInstances::Triangles(PrimitiveMesh mesh) const {
  return meshes_[static_cast<size_t>(mesh)].indices.size() / 3;
}

int MeshInstances::Draw(PrimitiveMesh mesh, const MeshInstance* instances, size_t count) {
  if (count == 0) return 0;
  const MeshData& data = meshes_[static_cast<size_t>(mesh)];
  vertices_.resize(count * data.vertices.size());
  indices_.resize(count * data.indices.size());
  PlacedVertex* out = vertices_.data();
  for (size_t i = 0; i < count; ++i) {
    const float* m = instances[i].model;
    // Normals under a scaled rotation: divide by each axis's squared scale (no shear).
    float axis[3][3];
    for (int c = 0; c < 3; ++c) {
      const float* col = m + 4 * c;
      // The floor keeps an axis scaled to zero from dividing by zero. At scale 2 a column (2, 0,
      // 0) has len2 4 and becomes (0.5, 0, 0), the inverse scale that normals need.
      const float len2 = std::max(col[0] * col[0] + col[1] * col[1] + col[2] * col[2], 1e-8f);
      for (int r = 0; r < 3; ++r) axis[c][r] = col[r] / len2;
    }
    for (const MeshVertex& v : data.vertices) {
      const float* p = v.position;
      const float* n = v.normal;
      for (int r = 0; r < 3; ++r) {
        out->position[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        out->normal[r] = axis[0][r] * n[0] + axis[1][r] * n[1] + axis[2][r] * n[2];
      }
      std::copy(std::begin(instances[i].color), std::end(instances[i].color), out->color);
      std::copy(std::begin(instances[i].emission), std::end(instances[i].emission), out->emission);
      ++out;
    }
  }
  glBindVertexArray(vao_);
  // Indices count from the start of the buffer, where the copies' vertices went in.
  uint32_t first =
      static_cast<uint32_t>(vbo_.Append(vertices_.data(), vertices_.size(), sizeof(PlacedVertex)));
  uint32_t* index = indices_.data();
  // With 24 vertices per copy appended at 100, copy 0 counts from 100 and copy 1 from 124. The
  // sums are 32-bit because a batch can outgrow the mesh's 16-bit indices.
  for (size_t i = 0; i < count; ++i, first += static_cast<uint32_t>(data.vertices.size()))
    for (uint16_t k : data.indices) *index++ = first + k;
  const size_t firstIndex = ibo_.Append(indices_.data(), indices_.size(), sizeof(uint32_t));
  // The copies are already placed: the shader's model matrix is the identity.
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttrib4f(kModel + c, c == 0 ? 1.f : 0.f, c == 1 ? 1.f : 0.f, c == 2 ? 1.f : 0.f,
                     c == 3 ? 1.f : 0.f);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(firstIndex * sizeof(uint32_t)));
  glBindVertexArray(0);
  return 1;
}

}  // namespace engine::detail
