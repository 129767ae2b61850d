/*
 * Rasterises strings into RGBA images with SDL_ttf, using fonts opened on demand and kept by point
 * size until destruction. Open has to succeed first: it starts the library, stores the path and
 * measures the ratio by which Render turns a line height into a point size. Render then hands over
 * to RenderPoints, which returns an empty image when any step fails.
 */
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

_TTF_Font* TextRasterizer::Font(int pointSize) {
  // Clamping comes before the lookup, so 0 or less shares the 1-point font and anything above 1024
  // the largest one. A failed open is not stored and is tried again on the next call.
  pointSize = std::clamp(pointSize, 1, kMaxPointSize);
  auto it = fonts_.find(pointSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), pointSize);
  if (f) fonts_[pointSize] = f;
  return f;
}

Image TextRasterizer::Render(const std::string& text, int lineHeight, TextAlignment alignment) {
  int points = static_cast<int>(std::lround(static_cast<float>(lineHeight) * pointsPerLinePixel_));
  return RenderPoints(text, points, alignment);
}

Image TextRasterizer::RenderPoints(const std::string& text, int pointSize,
                                   TextAlignment alignment) {
  if (text.empty()) return {};
  TTF_Font* font = Font(pointSize);
  if (!font) return {};
  // Alignment is state of the cached font, which other texts share, so it is set before each
  // rendering.
  TTF_SetFontWrappedAlign(font, alignment == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                : alignment == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_CENTER);
  // Wrapping width 0: lines break at "\n" only.
  SDL_Surface* s =
      TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!s) return {};
  // On little-endian machines this packed format lies in memory as R, G, B, A bytes, the order in
  // which TextTextures uploads it.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return {};
  Image img(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row because the surface's pitch may include padding, while the image's rows are
  // tightly packed.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&img.Bytes()[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

}  // namespace engine::detail
