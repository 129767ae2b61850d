#pragma once
// Internal: textured, coloured triangles gathered on the CPU and drawn with as few calls as the
// textures allow: UI rectangles and texts, world texts, particles and trails all go through it.
// A draw call is made when the texture changes or on Flush. Texture 0 means plain colour, drawn
// with a program that samples nothing (cheaper per pixel on a software renderer).

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/StreamBuffer.h"

namespace engine::detail {

struct SpriteVertex {
  float position[3];
  float uv[2];
  float color[4];
};

class SpriteBatch {
 public:
  SpriteBatch() = default;
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  /// Makes the GPU buffers (current context required).
  void Create();
  /// The programs Flush draws with: one sampling the texture, one for plain colour.
  void SetPrograms(unsigned textured, unsigned solid) {
    textured_ = textured;
    solid_ = solid;
  }
  /// Starts gathering for `texture`, 0 for plain colour (flushing what was gathered for another).
  void SetTexture(unsigned texture);
  /// A quad from four corners (counter-clockwise from bottom-left) with uvs (u0, v0) at the
  /// bottom-left corner and (u1, v1) at the top-right.
  void Quad(const Vec3 corners[4], float u0, float v0, float u1, float v1, Color color);
  /// One triangle.
  void Triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c);
  /// Draws what was gathered. Returns the draw calls made (0 or 1).
  int Flush();
  /// Draw calls since the last ResetCount.
  int DrawCalls() const { return drawCalls_; }
  void ResetCount() { drawCalls_ = 0; }

 private:
  std::vector<SpriteVertex> vertices_;
  unsigned texture_ = 0;
  unsigned textured_ = 0, solid_ = 0;
  unsigned vao_ = 0;
  StreamBuffer vbo_;
  int drawCalls_ = 0;
};

}  // namespace engine::detail
