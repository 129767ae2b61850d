/*
 * Passes presets to an optional backend, then an observer, while the switch is on.
 */
#include "platform/services/Haptics.h"

namespace engine {

const char* HapticPresetName(HapticPreset p) {
  switch (p) {
    case HapticPreset::MediumImpact:
      return "medium_impact";
    case HapticPreset::Warning:
      return "warning";
    case HapticPreset::Success:
      return "success";
  }
  return "unknown";
}

void Haptics::Play(HapticPreset preset) {
  if (!enabled_) return;
  if (backend_) backend_->Play(preset);
  // Reached even with no backend attached.
  if (onPlay_) onPlay_(preset);
}

void Haptics::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // Notifies even when the value is unchanged.
  if (onEnabled_) onEnabled_(enabled);
}

}  // namespace engine
