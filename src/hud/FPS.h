#pragma once
// A developer's overlay: caps the frame rate at 60, keeps a smoothed frame time and draws, in a
// strip along the top of the screen, the frame time and rate and/or "DEBUG MODE: " and the
// scene's name.

#include <string>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class FPS : public engine::Component {
 public:
  /// Smoothed frame time in seconds (an exponential moving average, factor 0.1).
  float deltaTime = 0;
  bool showFPS = false;
  bool showSceneName = true;
  /// The active scene's name, taken when the component starts.
  std::string sceneName;

  void OnStart() override;
  void OnUpdate() override;
  void OnOverlay() override;

  /// The frame-time line, e.g. "16.7 ms (60 fps)".
  static std::string FrameTimeText(float deltaTime);

  static void Declare(engine::TypeBuilder<FPS>& t) {
    t.Field("showFPS", &FPS::showFPS).Field("showSceneName", &FPS::showSceneName);
  }
};

}  // namespace game
