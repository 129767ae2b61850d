#pragma once
// An RGBA image in memory (8 bits per channel), as read back from the screen or from a PNG file.
// Rows are stored top row first, as PNG files hold them; `At` addresses pixels the way the
// screen does, from the bottom-left corner.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Image {
 public:
  /// No pixels.
  Image() = default;
  /// `width` x `height` transparent black pixels.
  Image(int width, int height) : width_(width), height_(height) {
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  }

  /// Size in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  /// True without pixels.
  bool Empty() const { return width_ == 0 || height_ == 0; }
  /// width * height * 4 bytes, top row first.
  std::vector<uint8_t>& Bytes() { return pixels_; }
  const std::vector<uint8_t>& Bytes() const { return pixels_; }

  /// The pixel at (x, y) from the bottom-left corner, channels 0..1. Out of range: asserts
  /// (transparent black in release builds).
  Color At(int x, int y) const;

  /// Writes a PNG file. Returns an error line naming the file, or "".
  std::string WritePng(const std::string& path) const;
  /// Reads a PNG file into `out` (as RGBA). Returns an error line naming the file, or "".
  static std::string ReadPng(const std::string& path, Image& out);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
