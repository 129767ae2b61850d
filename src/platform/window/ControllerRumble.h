#pragma once
// Haptic presets played as game-controller rumble on every attached controller, and as the
// device's own vibration where it has one (a phone's browser). The window opens controllers as
// they are plugged in and closes them as they go; with neither the presets play silently.

#include <cstdint>
#include <vector>

#include "platform/services/Haptics.h"

struct _SDL_GameController;

namespace engine {

class ControllerRumble : public HapticsBackend {
 public:
  ControllerRumble() = default;
  /// Closes the open controllers.
  ~ControllerRumble() override;
  ControllerRumble(const ControllerRumble&) = delete;
  ControllerRumble& operator=(const ControllerRumble&) = delete;

  /// Rumbles each open controller with the preset's strength and length, and vibrates the device
  /// for that length.
  void Play(HapticPreset preset) override;
  /// A controller was plugged in (SDL device index).
  void Added(int deviceIndex);
  /// A controller went away (SDL instance id).
  void Removed(int32_t instanceId);
  /// Open controllers.
  size_t Count() const { return controllers_.size(); }

  /// Low- and high-frequency motor strengths (0..1) and milliseconds of a preset.
  struct Pattern {
    float low, high;
    uint32_t milliseconds;
  };
  /// The rumble of each preset.
  static Pattern PatternOf(HapticPreset preset);

 private:
  std::vector<_SDL_GameController*> controllers_;
};

}  // namespace engine
