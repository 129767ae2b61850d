#include "platform/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

PeakLimiter::PeakLimiter(float ceiling, float releaseSeconds, int sampleRate)
    : ceiling_(ceiling),
      release_(1.f - std::exp(-1.f / (std::max(releaseSeconds, 1e-4f) *
                                      static_cast<float>(std::max(sampleRate, 1))))) {}

void PeakLimiter::Process(float* samples, int frames, int channels) {
  for (int f = 0; f < frames; ++f) {
    float* frame = samples + static_cast<long>(f) * channels;
    float peak = 0;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
    // The gain that holds this frame under the ceiling; the gain never goes above it, so no
    // sample does either, and below it the gain creeps back towards it.
    float target = peak > ceiling_ ? ceiling_ / peak : 1.f;
    if (gain_ > target)
      gain_ = target;
    else
      gain_ += (target - gain_) * release_;
    // The clamp only catches the last bit of rounding in ceiling / peak * sample.
    for (int c = 0; c < channels; ++c) frame[c] = std::clamp(frame[c] * gain_, -ceiling_, ceiling_);
  }
}

}  // namespace engine
