#include "platform/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::detail {

namespace {
constexpr int kProbeSize = 100;
constexpr int kMaxPointSize = 1024;
}  // namespace

TextRasterizer::~TextRasterizer() {
  // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

std::string TextRasterizer::Open(const std::string& fontPath) {
  if (!ttfStarted_) {
    if (TTF_Init() != 0) return std::string("cannot start SDL_ttf: ") + TTF_GetError();
    ttfStarted_ = true;
  }
  path_ = fontPath;
  TTF_Font* probe = Font(kProbeSize);
  if (!probe) return "cannot open the font " + fontPath + ": " + TTF_GetError();
  // Text sizes are line heights; find the point size that gives a line of a given height.
  pointsPerLinePixel_ = static_cast<float>(kProbeSize) / static_cast<float>(TTF_FontHeight(probe));
  return {};
}

_TTF_Font* TextRasterizer::Font(int pointSize, int outline) {
  pointSize = std::clamp(pointSize, 1, kMaxPointSize);
  auto it = fonts_.find({pointSize, outline});
  if (it != fonts_.end()) return it->second;
  // An outlined face is a font of its own: changing a font's outline empties its glyph cache.
  TTF_Font* f = TTF_OpenFont(path_.c_str(), pointSize);
  if (!f) return nullptr;
  if (outline > 0) TTF_SetFontOutline(f, outline);
  fonts_[{pointSize, outline}] = f;
  return f;
}

namespace {

// White glyphs on clear pixels, or an empty image.
Image Rasterize(TTF_Font* font, const std::string& text, TextAlignment alignment) {
  if (!font) return {};
  TTF_SetFontWrappedAlign(font, alignment == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                : alignment == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_CENTER);
  // Wrapping width 0: lines break at "\n" only.
  SDL_Surface* s =
      TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!s) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return {};
  Image img(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&img.Bytes()[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

// The glyphs laid over their outline, `outline` pixels in from its corner: the alpha is the
// coverage of either, the colour the share of it that is glyph (white inside, black on the rim).
Image Outlined(const Image& fill, const Image& rim, int outline) {
  Image out(rim.Width(), rim.Height());
  std::vector<uint8_t>& px = out.Bytes();
  for (int y = 0; y < rim.Height(); ++y)
    for (int x = 0; x < rim.Width(); ++x) {
      const size_t at =
          (static_cast<size_t>(y) * static_cast<size_t>(rim.Width()) + static_cast<size_t>(x)) * 4;
      const int fx = x - outline, fy = y - outline;
      const int f =
          fx >= 0 && fy >= 0 && fx < fill.Width() && fy < fill.Height()
              ? fill.Bytes()[(static_cast<size_t>(fy) * static_cast<size_t>(fill.Width()) +
                              static_cast<size_t>(fx)) *
                                 4 +
                             3]
              : 0;
      const int a = std::max<int>(f, rim.Bytes()[at + 3]);
      const uint8_t white = a ? static_cast<uint8_t>(f * 255 / a) : 0;
      px[at] = px[at + 1] = px[at + 2] = white;
      px[at + 3] = static_cast<uint8_t>(a);
    }
  return out;
}

}  // namespace

Image TextRasterizer::Render(const std::string& text, int lineHeight, TextAlignment alignment,
                             int outline) {
  int points = static_cast<int>(std::lround(static_cast<float>(lineHeight) * pointsPerLinePixel_));
  if (outline <= 0 || text.empty()) return RenderPoints(text, points, alignment);
  const Image fill = Rasterize(Font(points), text, alignment);
  const Image rim = Rasterize(Font(points, outline), text, alignment);
  if (fill.Empty() || rim.Empty()) return fill;
  return Outlined(fill, rim, outline);
}

Image TextRasterizer::RenderPoints(const std::string& text, int pointSize,
                                   TextAlignment alignment) {
  if (text.empty()) return {};
  return Rasterize(Font(pointSize), text, alignment);
}

}  // namespace engine::detail
