/*
 * Appends pieces to one GL buffer behind a running byte offset, restarting at zero with new
 * storage when a piece does not fit.
 */
#include "platform/render/StreamBuffer.h"

#include "platform/render/GL.h"

namespace engine::detail {

StreamBuffer::~StreamBuffer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void StreamBuffer::Create(unsigned target, size_t bytes) {
  target_ = target;
  capacity_ = bytes;
  glGenBuffers(1, &buffer_);
  glBindBuffer(target_, buffer_);
  glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
}

size_t StreamBuffer::Append(const void* items, size_t count, size_t itemSize) {
  glBindBuffer(target_, buffer_);
  const size_t bytes = count * itemSize;
  // Rounds up to a whole item: with 100 bytes used and 36-byte items, first is 3, at byte 108.
  size_t first = (used_ + itemSize - 1) / itemSize;  // items of other sizes may come before
  // Capacity doubles only for a piece larger than the whole buffer; otherwise the restart keeps
  // the size.
  if ((first * itemSize) + bytes > capacity_) {
    while (capacity_ < bytes) capacity_ *= 2;
    glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    first = 0;
  }
  glBufferSubData(target_, static_cast<GLintptr>(first * itemSize), static_cast<GLsizeiptr>(bytes),
                  items);
  used_ = first * itemSize + bytes;
  return first;
}

}  // namespace engine::detail
