#pragma once
// A short message for the player, shown over the game for a few seconds: the engine uses it to
// say that the saved game could not be read and a new one was started.

#include <string>

#include "platform/ui/Overlay.h"

namespace engine {

class Notice {
 public:
  /// Shows `text` from game time `from` for `seconds` seconds, replacing any message shown.
  void Show(std::string text, double from, double seconds);
  /// True while the message is up at game time `now`.
  bool Showing(double now) const { return !text_.empty() && now >= from_ && now < until_; }
  /// The message last shown ("" when none was).
  const std::string& Text() const { return text_; }
  /// While the message is up, adds it to the frame's labels: white rows on a dark band across
  /// the upper part of a screen of the given pixel size.
  void Draw(Overlay& overlay, double now, int screenWidth, int screenHeight) const;

 private:
  std::string text_;
  double from_ = 0, until_ = 0;
};

}  // namespace engine
