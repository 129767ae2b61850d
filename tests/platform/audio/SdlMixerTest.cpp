// The SDL mixer through SDL's disk audio driver: what it writes is what a speaker would get.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/audio/SdlMixer.h"
#include "support/SquareWav.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

// Opens the mixer on the disk driver writing to `out`, runs `play` and lets it sound for a while.
std::vector<float> Record(const TempDir& dir, void (*play)(engine::SdlMixer&)) {
  std::string out = dir.Dir() + "/out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  std::string error;
  {
    std::unique_ptr<engine::SdlMixer> mixer = engine::SdlMixer::Open(dir.Dir(), {}, error);
    if (!mixer) {
      ADD_FAILURE() << error;
      return {};
    }
    EXPECT_EQ(mixer->Driver(), "disk");
    play(*mixer);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  std::string bytes = testing_support::ReadFile(out);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

class SdlMixerTest : public testing::Test {
 protected:
  void SetUp() override {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no audio device under node";
#endif
    for (int i = 0; i < 16; ++i)
      testing_support::WriteSquareWav(dir_.Dir() + "/tone" + std::to_string(i) + ".wav",
                                      200.f + 45.f * i, 0.3f);
  }
  TempDir dir_;
};

TEST_F(SdlMixerTest, LoadsTheFolderAndPlaysASoundAtItsGain) {
  std::vector<float> s = Record(dir_, [](engine::SdlMixer& m) {
    EXPECT_EQ(m.SoundNames().size(), 16u);
    m.Play({"tone3", 0.25f});
    m.Play({"no such sound"});
  });
  ASSERT_FALSE(s.empty());
  EXPECT_NEAR(Peak(s), 0.25f, 0.01f);
}

TEST_F(SdlMixerTest, ACrowdOfOneSoundIsAsLoudAsItsCopiesAllowed) {
  // Each copy at a tenth of full scale; 300 at once would be 30 times full scale, three are 0.3.
  std::vector<float> s = Record(dir_, [](engine::SdlMixer& m) {
    for (int ball = 0; ball < 300; ++ball) m.Play({"tone0", 0.1f});
  });
  ASSERT_FALSE(s.empty());
  EXPECT_NEAR(Peak(s), 3 * 0.1f, 0.02f);
}

TEST_F(SdlMixerTest, EveryVoiceAtFullScaleStaysUnderTheCeiling) {
  std::vector<float> s = Record(dir_, [](engine::SdlMixer& m) {
    for (int i = 0; i < 16; ++i) m.Play({"tone" + std::to_string(i), 1.f});
  });
  ASSERT_FALSE(s.empty());
  EXPECT_LE(Peak(s), engine::MixerOptions{}.ceiling);
  EXPECT_GT(Peak(s), 0.5f);
}

TEST_F(SdlMixerTest, StoppingSilencesAtOnceAndAPauseHoldsNewSounds) {
  std::vector<float> s = Record(dir_, [](engine::SdlMixer& m) {
    m.Play({"tone1", 1.f});
    m.StopAll();
    m.SetPaused(true);
    m.Play({"tone2", 1.f});
    m.SetPaused(false);
  });
  ASSERT_FALSE(s.empty());
  // The stop comes before the device asks for its next buffer: not a sample of either sound.
  EXPECT_EQ(Peak(s), 0.f);
}

}  // namespace

namespace {

TEST(SdlMixerSounds, EveryShippedSoundDecodesAndIsHeard) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "no audio device under node";
#endif
  TempDir dir;
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (dir.Dir() + "/out.raw").c_str(), 1);
  std::string error;
  std::unique_ptr<engine::SdlMixer> mixer =
      engine::SdlMixer::Open(std::string(RICOCHET_LEVELS_DIR) + "/sounds", {}, error);
  ASSERT_TRUE(mixer) << error;
  size_t files = 0;
  for (const auto& f :
       std::filesystem::directory_iterator(std::string(RICOCHET_LEVELS_DIR) + "/sounds"))
    files += f.path().extension() == ".ogg";
  EXPECT_GE(files, 15u);
  EXPECT_EQ(mixer->SoundNames().size(), files) << "a file that does not decode";
}

}  // namespace

namespace {

// A device that does not exist, as on a machine without sound: the mixer does not open, and the
// error it returns is all that is said (ALSA prints its own lines to stderr unless told not to).
TEST(SdlMixerWithoutADevice, FailsWithOneErrorAndWritesNothingToStderr) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "no ALSA under node";
#endif
  TempDir dir;
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "ricochet_no_such_device", 1);
  const std::string errPath = dir.Dir() + "/stderr";
  std::fflush(stderr);
  const int saved = dup(2);
  const int file = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  std::string error;
  std::unique_ptr<engine::SdlMixer> mixer =
      engine::SdlMixer::Open(std::string(RICOCHET_LEVELS_DIR) + "/sounds", {}, error);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(file);
  unsetenv("AUDIODEV");
  EXPECT_FALSE(mixer);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_EQ(testing_support::ReadFile(errPath), "");
}

}  // namespace
