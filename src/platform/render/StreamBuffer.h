#pragma once
// Internal: a GL buffer that a frame's draws write in pieces, one after another. A piece that no
// longer fits orphans the buffer (the GL keeps the old storage for the draws in flight) and starts
// it again; the others go in after what is already there, so drawing costs no allocation. On a
// software GL, orphaning for every draw made and freed a buffer each time: over a hundred a frame
// when world texts change texture often.

#include <cstddef>

namespace engine::detail {

class StreamBuffer {
 public:
  StreamBuffer() = default;
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  /// Makes the buffer, `bytes` large to begin with, and binds it to `target` (current context
  /// required; GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER).
  void Create(unsigned target, size_t bytes);
  /// Binds the buffer and copies `count` items of `itemSize` bytes into it; returns where they
  /// begin, counted in items (the first vertex of a draw, or the index offset times itemSize).
  size_t Append(const void* items, size_t count, size_t itemSize);

 private:
  unsigned target_ = 0, buffer_ = 0;
  size_t capacity_ = 0, used_ = 0;  // bytes
};

}  // namespace engine::detail
