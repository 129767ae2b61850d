/*
 * Picks a voice for each new sound from the busy bits and its own record of what each voice was
 * last given and when.
 */
#include "platform/audio/VoicePool.h"

#include <algorithm>

namespace engine {

VoicePool::VoicePool(int voices, int maxCopies)
    : sound_(static_cast<size_t>(std::clamp(voices, 1, kMaxVoices)), -1),
      started_(sound_.size(), 0),
      maxCopies_(std::max(1, maxCopies)) {}

int VoicePool::Acquire(int sound, uint32_t busy) {
  int copies = 0, free = -1, oldest = 0;
  for (int v = 0; v < Voices(); ++v) {
    bool sounding = (busy >> v) & 1u;
    if (!sounding) {
      if (free < 0) free = v;
      continue;
    }
    if (sound_[v] == sound) ++copies;
    if (started_[v] < started_[oldest] || !((busy >> oldest) & 1u)) oldest = v;
  }
  // Checked before a voice is chosen, so a dropped copy changes neither the clock nor the voice
  // records.
  if (copies >= maxCopies_) return -1;
  int v = free >= 0 ? free : oldest;
  sound_[v] = sound;
  started_[v] = ++clock_;
  return v;
}

}  // namespace engine
