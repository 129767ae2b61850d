/*
 * Keeps a list of open SDL controllers and plays presets on all of them and on the device. Added
 * and Removed keep one open reference per controller in the list, which the destructor closes.
 */
#include "platform/window/ControllerRumble.h"

#include <SDL.h>

#include <algorithm>

#include "platform/window/DeviceVibration.h"

namespace engine {

ControllerRumble::~ControllerRumble() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

ControllerRumble::Pattern ControllerRumble::PatternOf(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::MediumImpact:
      return {0.55f, 0.55f, 40};
    case HapticPreset::Warning:
      return {1.f, 0.3f, 160};
    case HapticPreset::Success:
      return {0.3f, 0.9f, 90};
  }
  return {0.5f, 0.5f, 50};
}

void ControllerRumble::Play(HapticPreset preset) {
  Pattern p = PatternOf(preset);
  // Scales 0..1 to SDL's 16-bit range: 0.5 gives 32767 and 1 gives 65535; the clamp keeps the cast
  // in range.
  auto strength = [](float s) { return static_cast<Uint16>(std::clamp(s, 0.f, 1.f) * 65535.f); };
  for (SDL_GameController* c : controllers_)
    SDL_GameControllerRumble(c, strength(p.low), strength(p.high), p.milliseconds);
  detail::VibrateDevice(p.milliseconds);
}

void ControllerRumble::Added(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  if (std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end())
    controllers_.push_back(c);
  else
    SDL_GameControllerClose(c);  // already open: drop the extra reference
}

void ControllerRumble::Removed(int32_t instanceId) {
  SDL_GameController* c = SDL_GameControllerFromInstanceID(instanceId);
  auto it = std::find(controllers_.begin(), controllers_.end(), c);
  // An id with no open controller looks up as null, which Added never stores, so the search fails
  // and nothing is closed.
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(c);
  controllers_.erase(it);
}

}  // namespace engine
