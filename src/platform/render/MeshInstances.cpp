#include "platform/render/MeshInstances.h"

#include <cstddef>

#include "platform/render/GL.h"
#include "platform/render/PrimitiveGeometry.h"

namespace engine::detail {

namespace {
constexpr GLuint kPosition = 0, kNormal = 1, kModel = 2, kColor = 6, kEmission = 7;
}  // namespace

MeshInstances::~MeshInstances() {
  for (Gpu& g : meshes_) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
  }
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

void MeshInstances::Create() {
  glGenBuffers(1, &instanceBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  instanceCapacity_ = 256;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(MeshInstance)),
               nullptr, GL_STREAM_DRAW);
  for (size_t i = 0; i < kMeshCount; ++i) {
    MeshData data = BuildPrimitive(static_cast<PrimitiveMesh>(i));
    Gpu& g = meshes_[i];
    g.indexCount = static_cast<int>(data.indices.size());
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Per-instance attributes, all read from the one shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(kModel + c);
      glVertexAttribPointer(
          kModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
          reinterpret_cast<void*>(offsetof(MeshInstance, model) + c * 4 * sizeof(float)));
      glVertexAttribDivisor(kModel + c, 1);
    }
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(kColor, 1);
    glEnableVertexAttribArray(kEmission);
    glVertexAttribPointer(kEmission, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(offsetof(MeshInstance, emission)));
    glVertexAttribDivisor(kEmission, 1);
  }
  glBindVertexArray(0);
}

size_t MeshInstances::Triangles(PrimitiveMesh mesh) const {
  return static_cast<size_t>(meshes_[static_cast<size_t>(mesh)].indexCount / 3);
}

int MeshInstances::Draw(PrimitiveMesh mesh, const MeshInstance* instances, size_t count) {
  if (count == 0) return 0;
  const Gpu& g = meshes_[static_cast<size_t>(mesh)];
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  if (count > instanceCapacity_) {
    while (instanceCapacity_ < count) instanceCapacity_ *= 2;
  }
  // Orphaning the buffer each draw lets the driver keep the previous contents for draws in
  // flight instead of stalling.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(MeshInstance)),
               nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(MeshInstance)),
                  instances);
  glBindVertexArray(g.vao);
  glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(count));
  glBindVertexArray(0);
  return 1;
}

}  // namespace engine::detail
