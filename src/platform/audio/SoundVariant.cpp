/*
 * Rounds a requested pitch and pan to whole steps that pack into one lookup key, and renders a
 * sound resampled and panned into a buffer of its own.
 */
#include "platform/audio/SoundVariant.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPanSteps = 8;
constexpr float kHalfPi = 1.57079632679f;
}  // namespace

SoundVariantKey SoundVariantKey::Of(float pitch, float pan) {
  SoundVariantKey k;
  // Pitch 2 gives 12 * log2(2) = 12. The floor of 0.001 keeps the step at -120 or above, so
  // Packed() never shifts a negative number.
  k.pitchStep = static_cast<int>(std::lround(12.f * std::log2(std::max(pitch, 1e-3f))));
  k.panStep = static_cast<int>(std::lround(std::clamp(pan, -1.f, 1.f) * kPanSteps));
  return k;
}

float SoundVariantKey::Pitch() const {
  return std::exp2(static_cast<float>(pitchStep) / 12.f);
}

float SoundVariantKey::Pan() const {
  return static_cast<float>(panStep) / kPanSteps;
}

uint32_t SoundVariantKey::Packed() const {
  return (static_cast<uint32_t>(pitchStep + 128) << 8) | static_cast<uint32_t>(panStep + 128);
}

void RenderSoundVariant(const float* in, int frames, float pitch, float pan,
                        std::vector<float>& out) {
  pitch = std::max(pitch, 1e-3f);
  // Counts the read positions up to the last input frame: 5 frames at pitch 2 are read at 0, 2 and
  // 4, so floor(4 / 2) + 1 = 3.
  int outFrames = frames > 0 ? static_cast<int>(std::floor((frames - 1) / pitch)) + 1 : 0;
  out.assign(static_cast<size_t>(outFrames) * 2, 0.f);
  float angle = (std::clamp(pan, -1.f, 1.f) + 1.f) * 0.5f * kHalfPi;
  // Equal power at the centre is 1/sqrt(2) a side; scaled so a centred sound keeps its level.
  float left = std::cos(angle) * std::sqrt(2.f), right = std::sin(angle) * std::sqrt(2.f);
  auto mono = [&](int f) { return 0.5f * (in[2 * f] + in[2 * f + 1]); };
  for (int o = 0; o < outFrames; ++o) {
    double pos = o * static_cast<double>(pitch);
    int i = static_cast<int>(pos);
    float frac = static_cast<float>(pos - i);
    float s = i + 1 < frames ? mono(i) + (mono(i + 1) - mono(i)) * frac : mono(i);
    // The gain stops at 1: panned fully right, the right side stays at 1 while the left falls to
    // 0.
    out[2 * static_cast<size_t>(o)] = std::min(1.f, left) * s;
    out[2 * static_cast<size_t>(o) + 1] = std::min(1.f, right) * s;
  }
}

}  // namespace engine
