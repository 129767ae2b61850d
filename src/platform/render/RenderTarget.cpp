/*
 * Owns a framebuffer with a colour and a depth renderbuffer, as three GL names where 0 means none.
 * Resize must succeed before Bind; drawing then lands in the target until Unbind returns to the
 * default framebuffer. ReadBound is static and reads whichever framebuffer is bound, so it serves
 * the window as well. Releasing existing buffers, also on destruction, needs their GL context to
 * be current.
 */
#include "platform/render/RenderTarget.h"

#include <cstring>

#include "platform/render/GL.h"

namespace engine::detail {

RenderTarget::~RenderTarget() {
  Release();
}

void RenderTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroing the names makes a second call harmless and tells Resize that nothing exists.
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

std::string RenderTarget::Resize(int width, int height) {
  if (fbo_ && width == width_ && height == height_) return {};
  // The old buffers go before the new size is checked, so after an error the target is empty and
  // Bind would select the default framebuffer.
  Release();
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width < 1 || height < 1 || width > maxSize || height > maxSize)
    return "cannot render offscreen at " + std::to_string(width) + "x" + std::to_string(height) +
           " (the GL allows up to " + std::to_string(maxSize) + " pixels a side)";
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Done before the status is looked at, so success and failure both leave the default framebuffer
  // bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Release();
    return "the offscreen framebuffer is incomplete (status " + std::to_string(status) + ")";
  }
  width_ = width;
  height_ = height;
  return {};
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void RenderTarget::Unbind() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image RenderTarget::ReadBound(int width, int height) {
  Image img(width, height);
  std::vector<uint8_t> rows(img.Bytes().size());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's rows start at the bottom; images keep the top row first.
  const size_t stride = static_cast<size_t>(width) * 4;
  // With a height of 3, GL row 0 goes to image row 2 and row 2 to image row 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(&img.Bytes()[static_cast<size_t>(height - 1 - y) * stride],
                &rows[static_cast<size_t>(y) * stride], stride);
  // The screen is opaque: what blending left in alpha is not part of the picture.
  for (size_t i = 3; i < img.Bytes().size(); i += 4) img.Bytes()[i] = 255;
  return img;
}

}  // namespace engine::detail
