#pragma once
// A sound file for the mixer's tests and benchmark: a mono 16-bit 48 kHz WAV of a square wave at
// full scale.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline void WriteSquareWav(const std::string& path, float hz, float seconds) {
  const int rate = 48000, n = static_cast<int>(seconds * rate);
  std::vector<int16_t> s(n);
  for (int i = 0; i < n; ++i) s[i] = std::fmod(i * hz / rate, 1.f) < 0.5f ? 32767 : -32767;
  auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
  std::ofstream o(path, std::ios::binary);
  o.write("RIFF", 4);
  u32(o, 36 + 2 * n);
  o.write("WAVEfmt ", 8);
  u32(o, 16), u16(o, 1), u16(o, 1), u32(o, rate), u32(o, rate * 2), u16(o, 2), u16(o, 16);
  o.write("data", 4);
  u32(o, 2 * n);
  o.write(reinterpret_cast<const char*>(s.data()), 2 * n);
}

}  // namespace testing_support
