#include "platform/render/TextTextures.h"

#include "platform/render/GL.h"

namespace engine::detail {

TextTextures::~TextTextures() {
  for (auto& [key, e] : entries_)
    if (e.tex.texture) glDeleteTextures(1, &e.tex.texture);
}

const TextTexture& TextTextures::Get(const std::string& text, int size, TextAlignment alignment,
                                     bool points) {
  if (text.empty() || size <= 0) return none_;
  std::string key = text;
  key += '\x1f';
  key += std::to_string(size);
  key += points ? 'p' : 'l';
  key += static_cast<char>('0' + static_cast<int>(alignment));
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.tex;
  }
  Image img = points ? rasterizer_.RenderPoints(text, size, alignment)
                     : rasterizer_.Render(text, size, alignment);
  Entry e;
  e.lastUsed = frame_;
  if (!img.Empty()) {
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
    e.tex.width = img.Width();
    e.tex.height = img.Height();
  }
  return entries_.emplace(std::move(key), e).first->second.tex;
}

void TextTextures::EndFrame(uint64_t maxIdleFrames) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > maxIdleFrames) {
      if (it->second.tex.texture) glDeleteTextures(1, &it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::detail
