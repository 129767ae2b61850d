#pragma once
// The audio backend of the window and the page: SDL2_mixer on the default audio device (or
// SDL_AUDIODRIVER's), 48 kHz stereo float, a fixed number of voices and a limit of copies per
// sound (VoicePool), and a limiter on the mixed output (PeakLimiter).
//
// Sounds are the .ogg and .wav files of one folder, named by their stems, loaded when it opens.
// A voice plays a variant of its sound rendered beforehand for its pitch and pan (SoundVariant),
// so the audio callback only mixes and limits: it allocates nothing and takes no lock of ours.
// Everything SDL stays inside.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/PeakLimiter.h"
#include "platform/audio/VoicePool.h"
#include "platform/services/Audio.h"

namespace engine {

struct MixerOptions {
  int voices = 16;
  int maxCopies = 3;      ///< copies of one sound at once
  float ceiling = 0.89f;  ///< the limiter's ceiling (-1 dBFS)
  float releaseSeconds = 0.08f;
  int sampleRate = 48000;
};

class SdlMixer : public AudioBackend {
 public:
  /// Opens the audio device and loads the folder's sounds. Returns nullptr and sets `error` (one
  /// line) when there is no audio device.
  static std::unique_ptr<SdlMixer> Open(const std::string& soundsDir, const MixerOptions& options,
                                        std::string& error);
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  void Play(const SoundRequest& sound) override;
  void StopAll() override;
  void SetPaused(bool paused) override;

  /// The sounds loaded, by name.
  std::vector<std::string> SoundNames() const;
  /// The audio driver in use ("pulseaudio", "disk", ...).
  const std::string& Driver() const { return driver_; }
  /// The voices sounding now.
  int BusyVoices() const;
  /// The frames of output mixed since the mixer opened (read from any thread; for measurements).
  uint64_t MixedFrames() const { return mixedFrames_.load(std::memory_order_relaxed); }

 private:
  struct Sound {
    int id = 0;
    void* chunk = nullptr;                         // Mix_Chunk, the file as loaded (device format)
    std::unordered_map<uint32_t, void*> variants;  // Mix_Chunk over a buffer of `buffers`
  };
  SdlMixer(const MixerOptions& options);
  void* VariantOf(Sound& sound, float pitch, float pan);
  static void LimitOutput(void* self, uint8_t* stream, int len);

  MixerOptions options_;
  VoicePool voices_;
  PeakLimiter limiter_;
  std::unordered_map<std::string, Sound> sounds_;
  std::vector<std::unique_ptr<std::vector<float>>> buffers_;
  std::string driver_;
  std::atomic<uint64_t> mixedFrames_{0};  // written by the audio callback
  bool audioStarted_ = false, mixerOpen_ = false, paused_ = false;
};

}  // namespace engine
