/*
 * Gathers triangles in a CPU vector and, when the texture changes or Flush is called, streams them
 * into one vertex buffer and draws them in a single call. Create and SetPrograms must come before
 * the first Flush that has something to draw. The batch holds one texture for everything pending,
 * so callers set it before adding geometry.
 */
#include "platform/render/SpriteBatch.h"

#include <cstddef>

#include "platform/render/GL.h"

namespace engine::detail {

SpriteBatch::~SpriteBatch() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void SpriteBatch::Create() {
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  // Creating the buffer leaves it bound, and the attribute pointers below record that binding in
  // the vertex array.
  vbo_.Create(GL_ARRAY_BUFFER, 4096 * sizeof(SpriteVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glBindVertexArray(0);
}

void SpriteBatch::SetTexture(unsigned texture) {
  if (texture == texture_) return;
  // Pending vertices must be drawn while texture_ still names their own texture.
  Flush();
  texture_ = texture;
}

void SpriteBatch::Quad(const Vec3 c[4], float u0, float v0, float u1, float v1, Color color) {
  auto vert = [&](const Vec3& p, float u, float v) {
    return SpriteVertex{{p.x, p.y, p.z}, {u, v}, {color.r, color.g, color.b, color.a}};
  };
  // Corners 0, 1, 2 and 0, 2, 3 make two triangles with the same winding.
  SpriteVertex a = vert(c[0], u0, v0), b = vert(c[1], u1, v0), d = vert(c[2], u1, v1),
               e = vert(c[3], u0, v1);
  vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

void SpriteBatch::Triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c) {
  vertices_.insert(vertices_.end(), {a, b, c});
}

int SpriteBatch::Flush() {
  if (vertices_.empty()) return 0;
  glBindVertexArray(vao_);
  const size_t first = vbo_.Append(vertices_.data(), vertices_.size(), sizeof(SpriteVertex));
  glUseProgram(texture_ ? textured_ : solid_);
  if (texture_) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
  }
  // The attribute pointers start at byte 0, so the piece's place is given as the first vertex.
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  vertices_.clear();
  ++drawCalls_;
  return 1;
}

}  // namespace engine::detail
