/*
 * Turns strings into cached GL textures: Get builds a key from the text and its settings, and on a
 * miss rasterises, crops to the inked pixels and uploads. Get stamps the entry it finds or makes
 * with the current frame count; EndFrame advances that count and deletes entries left idle too
 * long. These calls and the destructor need the GL context current.
 */
#include "platform/render/TextTextures.h"

#include <algorithm>
#include <cstring>

#include "platform/render/GL.h"

namespace engine::detail {

namespace {

// Crops a rendered text to its glyphs and one clear pixel around them (so that filtering at the
// edges reads what it read before), noting where the kept part lies in `tex`.
Image CropToInk(const Image& img, TextTexture& tex) {
  const int w = img.Width(), h = img.Height();
  const std::vector<uint8_t>& px = img.Bytes();
  // The bounds start inverted, so the first inked pixel sets all four and right stays -1 when
  // every alpha is zero.
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  tex.width = w;
  tex.height = h;
  if (right < 0) {  // nothing inked: keep the box as it is
    tex.inkWidth = w;
    tex.inkHeight = h;
    return img;
  }
  // Ink in columns 10 to 20 of a wide image keeps 9 to 21, so inkWidth is 13; at the image's
  // border the margin is cut off.
  left = std::max(left - 1, 0);
  top = std::max(top - 1, 0);
  right = std::min(right + 1, w - 1);
  bottom = std::min(bottom + 1, h - 1);
  tex.inkLeft = left;
  tex.inkTop = top;
  tex.inkWidth = right - left + 1;
  tex.inkHeight = bottom - top + 1;
  Image out(tex.inkWidth, tex.inkHeight);
  for (int y = 0; y < tex.inkHeight; ++y)
    std::memcpy(
        &out.Bytes()[static_cast<size_t>(y) * static_cast<size_t>(tex.inkWidth) * 4],
        &px[(static_cast<size_t>(y + top) * static_cast<size_t>(w) + static_cast<size_t>(left)) *
            4],
        static_cast<size_t>(tex.inkWidth) * 4);
  return out;
}

}  // namespace

TextTextures::~TextTextures() {
  for (auto& [key, e] : entries_)
    if (e.tex.texture) glDeleteTextures(1, &e.tex.texture);
}

const TextTexture& TextTextures::Get(const std::string& text, int size, TextAlignment alignment,
                                     bool points, int outline) {
  if (text.empty() || size <= 0) return none_;
  std::string key = text;
  key += '\x1f';
  key += std::to_string(size);
  key += points ? 'p' : 'l';
  key += static_cast<char>('0' + static_cast<int>(alignment));
  // RenderPoints takes no outline, so point-sized requests share one entry whatever outline is
  // passed.
  if (outline > 0 && !points) key += 'o' + std::to_string(outline);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.tex;
  }
  Image full = points ? rasterizer_.RenderPoints(text, size, alignment)
                      : rasterizer_.Render(text, size, alignment, outline);
  // A failed rasterisation is stored too, with texture 0, so it is not retried while the entry
  // lives.
  Entry e;
  e.lastUsed = frame_;
  if (!full.Empty()) {
    const Image img = CropToInk(full, e.tex);
    glGenTextures(1, &e.tex.texture);
    glBindTexture(GL_TEXTURE_2D, e.tex.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.Width(), img.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, img.Bytes().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Mipmaps keep world texts smooth when they are drawn much smaller than rasterised.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // Adding entries to an unordered_map does not move existing ones, so the returned reference
  // holds until EndFrame erases its entry.
  return entries_.emplace(std::move(key), e).first->second.tex;
}

void TextTextures::EndFrame(uint64_t maxIdleFrames) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With a limit of 120, an entry last used at frame 10 survives when frame_ reaches 130 and is
    // freed at 131.
    if (frame_ - it->second.lastUsed > maxIdleFrames) {
      if (it->second.tex.texture) glDeleteTextures(1, &it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::detail
