#pragma once
// Haptic presets with a global enable flag. The engine plays them through a backend: controller
// rumble on desktop, a recorder in tests, nothing when no backend is attached.

#include <functional>
#include <vector>

namespace engine {

enum class HapticPreset { MediumImpact = 0, Warning = 1, Success = 2 };

/// Name used in the trace: "medium_impact", "warning", "success".
const char* HapticPresetName(HapticPreset p);

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Play(HapticPreset preset) = 0;
};

/// Keeps every preset played, for tests.
class RecordingHaptics : public HapticsBackend {
 public:
  void Play(HapticPreset preset) override { played.push_back(preset); }
  std::vector<HapticPreset> played;
};

class Haptics {
 public:
  using Observer = std::function<void(HapticPreset)>;
  using EnabledObserver = std::function<void(bool)>;
  /// Plays a preset unless haptics are switched off. Safe from any callback.
  void Play(HapticPreset preset);
  bool Enabled() const { return enabled_; }
  /// The global switch; off silences every preset.
  void SetEnabled(bool enabled);
  /// Not owned; nullptr detaches.
  void SetBackend(HapticsBackend* backend) { backend_ = backend; }
  void SetObservers(Observer played, EnabledObserver enabled) {
    onPlay_ = std::move(played);
    onEnabled_ = std::move(enabled);
  }

 private:
  bool enabled_ = true;
  HapticsBackend* backend_ = nullptr;
  Observer onPlay_;
  EnabledObserver onEnabled_;
};

}  // namespace engine
