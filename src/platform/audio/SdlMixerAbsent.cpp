// The mixer of a build without SDL2_mixer (a browser build whose libraries lack it): it never
// opens, and the game runs silent.
#include "platform/audio/SdlMixer.h"

namespace engine {

SdlMixer::SdlMixer(const MixerOptions& options)
    : options_(options),
      voices_(options.voices, options.maxCopies),
      limiter_(options.ceiling, options.releaseSeconds, options.sampleRate) {}

std::unique_ptr<SdlMixer> SdlMixer::Open(const std::string&, const MixerOptions&,
                                         std::string& error) {
  error = "this build has no sound mixer";
  return nullptr;
}

SdlMixer::~SdlMixer() = default;
void SdlMixer::Play(const SoundRequest&) {}
void SdlMixer::StopAll() {}
void SdlMixer::SetPaused(bool) {}
std::vector<std::string> SdlMixer::SoundNames() const {
  return {};
}

}  // namespace engine
