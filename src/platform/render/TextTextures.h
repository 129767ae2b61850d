#pragma once
// Internal: GL textures of rendered strings, kept by string, size and alignment. Texts are
// rasterised white and tinted when drawn, so a colour tween on a text costs nothing; a texture
// unused for a while (a score that moved on) is freed.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/render/TextRasterizer.h"

namespace engine::detail {

struct TextTexture {
  unsigned texture = 0;
  int width = 0, height = 0;  ///< pixels
};

class TextTextures {
 public:
  explicit TextTextures(TextRasterizer& rasterizer) : rasterizer_(rasterizer) {}
  ~TextTextures();
  TextTextures(const TextTextures&) = delete;
  TextTextures& operator=(const TextTextures&) = delete;

  /// The texture of `text` with lines `lineHeight` pixels tall (`points`: the size is a font
  /// point size instead). Empty text or a failed rasterisation gives texture 0.
  const TextTexture& Get(const std::string& text, int size, TextAlignment alignment,
                         bool points = false);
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
