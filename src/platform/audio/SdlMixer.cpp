#include "platform/audio/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "platform/audio/AlsaQuiet.h"
#include "platform/audio/SoundVariant.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr int kChannels = 2;
constexpr int kBufferFrames = 512;  // about 11 ms at 48 kHz

// Whether the output is being played. In a page the audio context starts suspended until the
// first tap (the browser's autoplay rule; web/audio.js resumes it) and is suspended while the tab
// is hidden; a sound asked for meanwhile would wait in its voice and be heard late, all at once.
bool OutputRunning() {
#ifdef __EMSCRIPTEN__
  return EM_ASM_INT({
    var c = Module['ricochetAudioContext'];
    return !c || c.state == 'running';
  });
#else
  return true;
#endif
}
}  // namespace

SdlMixer::SdlMixer(const MixerOptions& options)
    : options_(options),
      voices_(options.voices, options.maxCopies),
      limiter_(options.ceiling, options.releaseSeconds, options.sampleRate) {}

std::unique_ptr<SdlMixer> SdlMixer::Open(const std::string& soundsDir, const MixerOptions& options,
                                         std::string& error) {
  std::unique_ptr<SdlMixer> m(new SdlMixer(options));
  // Without a device the error below is the one line said about it.
  AlsaQuiet quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  m->audioStarted_ = true;
  // Float samples: voices add up beyond full scale without clipping, and the limiter brings the
  // sum back under its ceiling.
  if (Mix_OpenAudioDevice(options.sampleRate, AUDIO_F32SYS, kChannels, kBufferFrames, nullptr, 0) !=
      0) {
    error = std::string("cannot open the audio device: ") + Mix_GetError();
    return nullptr;
  }
  m->mixerOpen_ = true;
  if (const char* d = SDL_GetCurrentAudioDriver()) m->driver_ = d;
  Mix_AllocateChannels(m->voices_.Voices());
  Mix_SetPostMix([](void* self, Uint8* stream, int len) { LimitOutput(self, stream, len); },
                 m.get());
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(soundsDir, ec)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".ogg" || ext == ".wav") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    Mix_Chunk* chunk = Mix_LoadWAV(f.string().c_str());
    if (!chunk) continue;  // a file that does not decode plays as silence
    Sound& s = m->sounds_[f.stem().string()];
    s.id = static_cast<int>(m->sounds_.size());
    s.chunk = chunk;
  }
  return m;
}

SdlMixer::~SdlMixer() {
  if (mixerOpen_) {
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [name, s] : sounds_) {
      for (auto& [key, v] : s.variants) Mix_FreeChunk(static_cast<Mix_Chunk*>(v));
      Mix_FreeChunk(static_cast<Mix_Chunk*>(s.chunk));
    }
    Mix_CloseAudio();
  }
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixer::LimitOutput(void* self, uint8_t* stream, int len) {
  auto* m = static_cast<SdlMixer*>(self);
  int frames = len / static_cast<int>(sizeof(float) * kChannels);
  m->limiter_.Process(reinterpret_cast<float*>(stream), frames, kChannels);
  m->mixedFrames_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
}

void* SdlMixer::VariantOf(Sound& sound, float pitch, float pan) {
  SoundVariantKey key = SoundVariantKey::Of(pitch, pan);
  auto it = sound.variants.find(key.Packed());
  if (it != sound.variants.end()) return it->second;
  auto* base = static_cast<Mix_Chunk*>(sound.chunk);
  auto buffer = std::make_unique<std::vector<float>>();
  RenderSoundVariant(reinterpret_cast<const float*>(base->abuf),
                     static_cast<int>(base->alen / (sizeof(float) * kChannels)), key.Pitch(),
                     key.Pan(), *buffer);
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(buffer->data()),
                                       static_cast<Uint32>(buffer->size() * sizeof(float)));
  buffers_.push_back(std::move(buffer));
  sound.variants.emplace(key.Packed(), chunk);
  return chunk;
}

void SdlMixer::Play(const SoundRequest& request) {
  auto it = sounds_.find(request.name);
  // A sound asked for in the background would only be heard late, on return.
  if (it == sounds_.end() || paused_ || !OutputRunning()) return;
  uint32_t busy = 0;
  for (int v = 0; v < voices_.Voices(); ++v)
    if (Mix_Playing(v)) busy |= 1u << v;
  int voice = voices_.Acquire(it->second.id, busy);
  if (voice < 0) return;
  auto* chunk = static_cast<Mix_Chunk*>(VariantOf(it->second, request.pitch, request.pan));
  if (!chunk) return;
  Mix_HaltChannel(voice);
  Mix_Volume(voice, static_cast<int>(std::lround(request.gain * MIX_MAX_VOLUME)));
  Mix_PlayChannel(voice, chunk, 0);
}

void SdlMixer::StopAll() {
  Mix_HaltChannel(-1);
}

void SdlMixer::SetPaused(bool paused) {
  paused_ = paused;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

int SdlMixer::BusyVoices() const {
  return mixerOpen_ ? Mix_Playing(-1) : 0;
}

std::vector<std::string> SdlMixer::SoundNames() const {
  std::vector<std::string> names;
  for (const auto& [name, s] : sounds_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
