#pragma once
// Internal: turns a UTF-8 string into pixels with SDL_ttf and DejaVu Sans: white glyphs whose
// alpha is their coverage, so that drawing tints them to any colour. Line breaks ("\n") start new
// lines, aligned as asked. An outlined text has a black rim around its white glyphs: tinting
// leaves black black, so the rim stays dark whatever the text's colour.

#include <map>
#include <string>
#include <utility>

#include "platform/render/Image.h"
#include "platform/ui/UIText.h"

struct _TTF_Font;

namespace engine::detail {

class TextRasterizer {
 public:
  TextRasterizer() = default;
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  /// Opens the font file. Returns an error line, or "".
  std::string Open(const std::string& fontPath);
  /// The text with lines `lineHeight` pixels tall (1..1024), with a black outline `outline`
  /// pixels wide around the glyphs (0: none; the image grows by that much on every side). Empty
  /// text gives an empty image.
  Image Render(const std::string& text, int lineHeight, TextAlignment alignment, int outline = 0);
  /// The text drawn at font size `pointSize` in pixels (immediate-mode labels).
  Image RenderPoints(const std::string& text, int pointSize, TextAlignment alignment);

 private:
  _TTF_Font* Font(int pointSize, int outline = 0);
  std::string path_;
  std::map<std::pair<int, int>, _TTF_Font*> fonts_;  // by point size and outline
  float pointsPerLinePixel_ = 1.f;
  bool ttfStarted_ = false;
};

}  // namespace engine::detail
