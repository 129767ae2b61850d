#pragma once
// Internal: GL textures of rendered strings, kept by string, size and alignment. Texts are
// rasterised white and tinted when drawn, so a colour tween on a text costs nothing; a texture
// unused for a while (a score that moved on) is freed.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/render/TextRasterizer.h"

namespace engine::detail {

struct TextTexture {
  unsigned texture = 0;
  int width = 0, height = 0;  ///< the whole text box, pixels
  /// The part of the box the texture holds: its glyphs with a clear pixel around them (pixels
  /// from the box's top-left corner). Drawing only that part spares the fill of empty margins.
  int inkLeft = 0, inkTop = 0, inkWidth = 0, inkHeight = 0;

  /// The drawn part of the box when its bottom-left corner is at (x, y), y up, at `scale` units a
  /// pixel: {left, bottom, right, top}.
  std::array<float, 4> InkRect(float x, float y, float scale) const {
    const float bottom = static_cast<float>(height - inkTop - inkHeight);
    return {x + static_cast<float>(inkLeft) * scale, y + bottom * scale,
            x + static_cast<float>(inkLeft + inkWidth) * scale,
            y + (bottom + static_cast<float>(inkHeight)) * scale};
  }
};

class TextTextures {
 public:
  explicit TextTextures(TextRasterizer& rasterizer) : rasterizer_(rasterizer) {}
  ~TextTextures();
  TextTextures(const TextTextures&) = delete;
  TextTextures& operator=(const TextTextures&) = delete;

  /// The texture of `text` with lines `lineHeight` pixels tall (`points`: the size is a font
  /// point size instead), with a black outline `outline` pixels wide (line sizes only). Empty
  /// text or a failed rasterisation gives texture 0.
  const TextTexture& Get(const std::string& text, int size, TextAlignment alignment,
                         bool points = false, int outline = 0);
  /// Frees textures not used during the last `maxIdleFrames` calls of EndFrame.
  void EndFrame(uint64_t maxIdleFrames = 120);
  size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    TextTexture tex;
    uint64_t lastUsed = 0;
  };
  TextRasterizer& rasterizer_;
  std::unordered_map<std::string, Entry> entries_;
  uint64_t frame_ = 0;
  TextTexture none_;
};

}  // namespace engine::detail
