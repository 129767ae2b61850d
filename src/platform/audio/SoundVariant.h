#pragma once
// A sound as one voice plays it: resampled for its pitch and panned, ready for the mixer, so
// that the audio callback only adds samples up. Pitch and pan come in steps (SoundVariantKey), so
// a handful of variants of each sound serve every request.

#include <cstdint>
#include <vector>

namespace engine {

/// Steps of a twelfth of an octave in pitch and of an eighth of the way in pan.
struct SoundVariantKey {
  int pitchStep = 0;  ///< semitones from the sound's own pitch
  int panStep = 0;    ///< -8 left .. 8 right
  static SoundVariantKey Of(float pitch, float pan);
  float Pitch() const;
  float Pan() const;
  uint32_t Packed() const;
};

/// Renders `frames` frames of interleaved stereo `in` (its channels averaged: the sounds are
/// mono) at `pitch` times its rate, with a constant-power pan, into interleaved stereo `out`.
void RenderSoundVariant(const float* in, int frames, float pitch, float pan,
                        std::vector<float>& out);

}  // namespace engine
