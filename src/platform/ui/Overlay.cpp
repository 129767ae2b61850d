#include "platform/ui/Overlay.h"

#include <algorithm>
#include <utility>

namespace engine {

float Overlay::Paragraph(OverlayLabel row, std::string text) {
  const size_t perRow =
      static_cast<size_t>(std::max(20.f, row.width / (static_cast<float>(row.fontSize) * 0.6f)));
  while (!text.empty()) {
    // A row ends after its last space that fits (the space stays, unseen, at its end), or in
    // the middle of a word too long for a row.
    size_t cut = text.size();
    if (cut > perRow) {
      size_t space = text.rfind(' ', perRow - 1);
      cut = space == std::string::npos || space == 0 ? perRow : space + 1;
    }
    row.text = text.substr(0, cut);
    Label(row);
    text = text.substr(cut);
    row.y += row.height;
  }
  return row.y;
}

}  // namespace engine
