// The mixer's own arithmetic: the limiter that keeps the output from clipping, and the variants a
// voice plays for a pitch and a pan.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/PeakLimiter.h"
#include "platform/audio/SoundVariant.h"

namespace {

constexpr int kRate = 48000;
constexpr float kTwoPi = 6.2831853f;

// Interleaved stereo of `voices` sines at full scale each, all starting together.
std::vector<float> Crowd(int voices, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 0.f);
  for (int v = 0; v < voices; ++v)
    for (int f = 0; f < frames; ++f) {
      float s = std::sin(kTwoPi * (220.f + 37.f * v) * f / kRate);
      out[2 * f] += s;
      out[2 * f + 1] += s;
    }
  return out;
}

float Peak(const std::vector<float>& s, size_t from = 0) {
  float p = 0;
  for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

TEST(PeakLimiter, NoSampleGetsPastTheCeilingHoweverManyVoicesAddUp) {
  for (int voices : {1, 2, 16, 300}) {
    engine::PeakLimiter limiter(0.89f, 0.08f, kRate);
    std::vector<float> s = Crowd(voices, kRate / 10);
    float before = Peak(s);
    // In callback-sized pieces, as the device asks for them.
    for (size_t at = 0; at < s.size(); at += 1024)
      limiter.Process(s.data() + at, static_cast<int>(std::min<size_t>(512, (s.size() - at) / 2)),
                      2);
    EXPECT_LE(Peak(s), 0.89f) << voices << " voices";
    if (before > 0.89f) {
      EXPECT_GT(Peak(s), 0.5f) << voices << " voices: limited, not silenced";
    }
  }
}

TEST(PeakLimiter, AQuietSoundPassesUnchangedAndTheGainComesBackAfterALoudOne) {
  engine::PeakLimiter limiter(0.89f, 0.08f, kRate);
  std::vector<float> quiet(2000, 0.25f);
  std::vector<float> copy = quiet;
  limiter.Process(copy.data(), 1000, 2);
  EXPECT_EQ(copy, quiet);
  std::vector<float> loud(2000, 4.f);
  limiter.Process(loud.data(), 1000, 2);
  EXPECT_NEAR(limiter.Gain(), 0.89f / 4.f, 1e-6f);
  // Half a second of the quiet sound later the gain is all but back.
  std::vector<float> after(static_cast<size_t>(kRate), 0.25f);
  limiter.Process(after.data(), kRate / 2, 2);
  EXPECT_GT(limiter.Gain(), 0.99f);
  EXPECT_LT(after[0], 0.25f * 0.3f);  // right after the peak it is still held down
}

TEST(SoundVariant, PitchAndPanStepsRoundToTheNearest) {
  struct Case {
    float pitch, pan;
    int pitchStep, panStep;
  } cases[] = {{1.f, 0.f, 0, 0},     {2.f, 1.f, 12, 8},    {0.5f, -1.f, -12, -8},
               {1.06f, 0.06f, 1, 0}, {1.5f, -0.3f, 7, -2}, {9.f, 5.f, 38, 8}};
  for (const Case& c : cases) {
    engine::SoundVariantKey k = engine::SoundVariantKey::Of(c.pitch, c.pan);
    EXPECT_EQ(k.pitchStep, c.pitchStep) << c.pitch;
    EXPECT_EQ(k.panStep, c.panStep) << c.pan;
    EXPECT_NEAR(k.Pitch(), std::exp2(c.pitchStep / 12.f), 1e-6f);
    EXPECT_NE(k.Packed(), engine::SoundVariantKey::Of(c.pitch * 1.2f, c.pan).Packed());
  }
}

TEST(SoundVariant, PitchScalesTheLengthAndPanSplitsTheLevel) {
  // A ramp in stereo, so that the resampled values can be checked.
  const int frames = 1000;
  std::vector<float> in(2 * frames);
  for (int f = 0; f < frames; ++f) in[2 * f] = in[2 * f + 1] = f / 1000.f;
  struct Case {
    float pitch, pan;
    int frames;
    float left, right;  // level of each channel against the source
  } cases[] = {{1.f, 0.f, 1000, 1.f, 1.f},  {2.f, 0.f, 500, 1.f, 1.f},
               {0.5f, 0.f, 1999, 1.f, 1.f}, {1.f, -1.f, 1000, 1.f, 0.f},
               {1.f, 1.f, 1000, 0.f, 1.f},  {1.f, 0.5f, 1000, 0.541f, 1.f}};
  for (const Case& c : cases) {
    std::vector<float> out;
    engine::RenderSoundVariant(in.data(), frames, c.pitch, c.pan, out);
    ASSERT_EQ(out.size(), 2u * c.frames) << c.pitch;
    // The frame o of the output is the source at o * pitch.
    for (int o : {0, c.frames / 3, c.frames - 1}) {
      float source = o * c.pitch / 1000.f;
      EXPECT_NEAR(out[2 * o], c.left * source, 2e-3f) << c.pitch << " " << c.pan << " @" << o;
      EXPECT_NEAR(out[2 * o + 1], c.right * source, 2e-3f) << c.pitch << " " << c.pan << " @" << o;
    }
  }
}

}  // namespace
