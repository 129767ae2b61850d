#pragma once
// Keeps the mixed output under a ceiling so that it never clips, however many voices add up:
// the gain drops at once to whatever holds the loudest sample of a frame under the ceiling and
// comes back smoothly. Works in place, allocates nothing and takes no lock (it runs in the audio
// callback).

namespace engine {

class PeakLimiter {
 public:
  /// `ceiling` is the largest magnitude let through; `releaseSeconds` how long the gain takes to
  /// come most of the way back (to within 1/e) after a peak.
  PeakLimiter(float ceiling, float releaseSeconds, int sampleRate);
  /// `frames` frames of `channels` interleaved float samples.
  void Process(float* samples, int frames, int channels);
  float Gain() const { return gain_; }
  float Ceiling() const { return ceiling_; }

 private:
  float ceiling_;
  float release_;  // share of the distance to the target gain closed per frame
  float gain_ = 1;
};

}  // namespace engine
