/*
 * Moves RGBA pixels between memory and PNG files and looks up single pixels by screen position.
 * Failures come back as text, and an empty string means success.
 */
#include "platform/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cassert>
#include <cstring>

namespace engine {

Color Image::At(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_ && "Image::At outside the image");
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  size_t row = static_cast<size_t>(height_ - 1 - y);
  // Flipping y matches the top-first storage: in an image 4 wide and 3 high, (1, 0) lies in row 2,
  // so its bytes start at (2 * 4 + 1) * 4 = 36.
  const uint8_t* p = &pixels_[(row * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

std::string Image::WritePng(const std::string& path) const {
  if (Empty()) return path + ": cannot write an empty image";
  // Rows are already top first; make sure an earlier caller's flip setting does not apply.
  stbi_flip_vertically_on_write(0);
  if (!stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4))
    return path + ": cannot write the PNG file";
  return {};
}

std::string Image::ReadPng(const std::string& path, Image& out) {
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load(0);
  // The last argument makes the decoder deliver four channels whatever the file holds, so the
  // buffer matches the w * h * 4 bytes copied below.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  // Returning here leaves `out` as it was.
  if (!data) return path + ": cannot read the image (" + stbi_failure_reason() + ")";
  out = Image(w, h);
  std::memcpy(out.pixels_.data(), data, out.pixels_.size());
  stbi_image_free(data);
  return {};
}

}  // namespace engine
