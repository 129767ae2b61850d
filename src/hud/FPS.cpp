#include "hud/FPS.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"

namespace game {

void FPS::OnStart() {
  GetEngine().SetTargetFrameRate(60);
  sceneName = GetScene().Name();
}

void FPS::OnUpdate() {
  deltaTime += (GetEngine().UnscaledDeltaTime() - deltaTime) * 0.1f;
}

std::string FPS::FrameTimeText(float dt) {
  // Halves round away from zero, as the overlay's number format does.
  double ms = std::round(static_cast<double>(dt) * 10000.0) / 10.0;
  double fps = dt > 0 ? std::round(1.0 / static_cast<double>(dt)) : 0.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", ms, fps);
  return buf;
}

void FPS::OnOverlay() {
  engine::Engine& e = GetEngine();
  int w = e.GetInput().ScreenWidth();
  int h = e.GetInput().ScreenHeight();
  int size = h * 2 / 100;
  engine::OverlayLabel label;
  label.x = 0;
  label.y = 0;
  label.width = static_cast<float>(w);
  label.height = static_cast<float>(size);
  label.fontSize = size;
  label.color = {0, 0, 0.5f, 1};
  // A light strip under the dark blue text keeps it readable over a dark scene.
  label.background = {1, 1, 1, 0.8f};
  if (showFPS) {
    label.text = FrameTimeText(deltaTime);
    e.GetOverlay().Label(label);
    // The scene name goes on the next strip down rather than over the frame time.
    label.y += static_cast<float>(size);
  }
  if (showSceneName) {
    label.text = "DEBUG MODE: " + sceneName;
    e.GetOverlay().Label(label);
  }
}

}  // namespace game
