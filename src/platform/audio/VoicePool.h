#pragma once
// Which mixer voice a new sound takes. A fixed number of voices, and each sound at most a few
// copies at once, so that a crowd of balls ricocheting together stays a few clear hits and not
// noise: a copy over a sound's limit is dropped, and when every voice is busy the one that started
// longest ago gives way to the new sound.

#include <cstdint>
#include <vector>

namespace engine {

class VoicePool {
 public:
  static constexpr int kMaxVoices = 32;
  /// `voices` is clamped to 1..kMaxVoices, `maxCopies` to at least 1.
  VoicePool(int voices, int maxCopies);
  int Voices() const { return static_cast<int>(sound_.size()); }
  int MaxCopies() const { return maxCopies_; }
  /// The voice for a new copy of `sound` (any id >= 0), given which voices still sound (bit i:
  /// voice i); -1 when the sound already plays MaxCopies() times. The voice is counted as this
  /// sound's from now on.
  int Acquire(int sound, uint32_t busy);

 private:
  std::vector<int> sound_;         // the sound each voice was last given, -1 for none
  std::vector<uint64_t> started_;  // when, in acquisitions
  uint64_t clock_ = 0;
  int maxCopies_;
};

}  // namespace engine
