#include "platform/ui/Notice.h"

#include <algorithm>
#include <utility>

namespace engine {

void Notice::Show(std::string text, double from, double seconds) {
  text_ = std::move(text);
  from_ = from;
  until_ = from + seconds;
}

void Notice::Draw(Overlay& overlay, double now, int screenWidth, int screenHeight) const {
  if (!Showing(now) || screenWidth <= 0 || screenHeight <= 0) return;
  // Sized from the screen's height like the rest of the UI, readable on a phone and a desktop.
  const int fontSize = std::max(12, screenHeight * 22 / 1000);
  const float margin = static_cast<float>(fontSize);
  OverlayLabel row;
  row.x = margin;
  row.y = static_cast<float>(screenHeight) * 0.2f;
  row.width = static_cast<float>(screenWidth) - 2 * margin;
  row.height = static_cast<float>(fontSize) * 1.5f;
  row.fontSize = fontSize;
  row.color = {1, 1, 1, 1};
  row.background = {0.05f, 0.05f, 0.1f, 0.85f};
  overlay.Paragraph(row, text_);
}

}  // namespace engine
