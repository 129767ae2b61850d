#pragma once
// Sound effects by name, with a global enable flag and a pause. The engine plays them through a
// backend: the SDL mixer in the window and the page, a recorder in tests, nothing headless (where
// each sound played is a trace event instead).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One sound asked for: a name (a file stem under the sounds folder) and how to play it.
struct SoundRequest {
  std::string name;
  float gain = 1;   ///< 0..1
  float pitch = 1;  ///< playback rate, 0.5..2 (2 is an octave up)
  float pan = 0;    ///< -1 left .. 1 right
  bool operator==(const SoundRequest&) const = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts one copy of a sound (values already within their ranges).
  virtual void Play(const SoundRequest& sound) = 0;
  /// Stops every sound at once.
  virtual void StopAll() = 0;
  /// Holds or resumes the output (the window in the background).
  virtual void SetPaused(bool paused) = 0;
};

/// Keeps every sound played, for tests.
class RecordingAudio : public AudioBackend {
 public:
  void Play(const SoundRequest& sound) override { played.push_back(sound); }
  void StopAll() override { ++stops; }
  void SetPaused(bool p) override { paused = p; }
  std::vector<SoundRequest> played;
  int stops = 0;
  bool paused = false;
};

class Audio {
 public:
  using Observer = std::function<void(const SoundRequest&)>;
  using EnabledObserver = std::function<void(bool)>;
  /// Plays a sound unless sound is switched off; gain, pitch and pan are clamped to their
  /// ranges. An empty name plays nothing (a template that names no sound). Safe from any
  /// callback.
  void Play(std::string_view name, float gain = 1, float pitch = 1, float pan = 0);
  bool Enabled() const { return enabled_; }
  /// The global switch; off stops whatever is sounding at once and silences every later play.
  /// The enabled observer hears of changes only.
  void SetEnabled(bool enabled);
  bool Paused() const { return paused_; }
  /// Holds the output while the game is in the background; plays go on being accepted.
  void SetPaused(bool paused);
  /// Not owned; nullptr detaches. The backend gets the current pause.
  void SetBackend(AudioBackend* backend);
  void SetObservers(Observer played, EnabledObserver enabled) {
    onPlay_ = std::move(played);
    onEnabled_ = std::move(enabled);
  }

  static constexpr float kMinPitch = 0.5f, kMaxPitch = 2.f;

 private:
  bool enabled_ = true;
  bool paused_ = false;
  AudioBackend* backend_ = nullptr;
  Observer onPlay_;
  EnabledObserver onEnabled_;
};

}  // namespace engine
