#include "platform/services/Audio.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Three decimals are more than an ear tells apart, and keep the trace short and stable.
float Rounded(float v) {
  return std::round(v * 1000.f) / 1000.f;
}
// A value that is not a number (a division by zero upstream) plays as the neutral one.
float Clamped(float v, float lo, float hi, float neutral) {
  return std::isnan(v) ? neutral : std::clamp(v, lo, hi);
}
}  // namespace

void Audio::Play(std::string_view name, float gain, float pitch, float pan) {
  if (!enabled_ || name.empty()) return;
  SoundRequest s{std::string(name), Rounded(Clamped(gain, 0.f, 1.f, 0.f)),
                 Rounded(Clamped(pitch, kMinPitch, kMaxPitch, 1.f)),
                 Rounded(Clamped(pan, -1.f, 1.f, 0.f))};
  if (backend_) backend_->Play(s);
  if (onPlay_) onPlay_(s);
}

void Audio::SetEnabled(bool enabled) {
  // Only a change is news: the stored switch applied at every start leaves a default run's trace
  // as it was.
  if (enabled == enabled_) return;
  if (!enabled && backend_) backend_->StopAll();
  enabled_ = enabled;
  if (onEnabled_) onEnabled_(enabled);
}

void Audio::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (backend_) backend_->SetPaused(paused);
}

void Audio::SetBackend(AudioBackend* backend) {
  backend_ = backend;
  if (backend_) backend_->SetPaused(paused_);
}

}  // namespace engine
