// The game's sound in a real window, recorded through SDL's disk audio driver (what a speaker
// would get, 48 kHz stereo float) while xdotool plays a level as a player would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/SdlMixer.h"
#include "support/TempDir.h"

namespace {

constexpr int kRate = 48000;
constexpr double kFrame = 1.0 / 60;
constexpr double kBuffer = 512.0 / kRate;  // the mixer's buffer

class SoundInWindow : public ::testing::Test {
 protected:
  // Plays `actions` (in_window.sh commands) at `scene` (an index of the scene list or a file) with
  // its sound going to out.raw.
  int Play(const std::string& actions, const std::string& options = "",
           const std::string& scene = "1") {
    const std::string d = dir_.Dir();
    const std::string cmd = "HOME=" + d + " XDG_DATA_HOME=" + d + "/data SDL_AUDIODRIVER=disk " +
                            "SDL_DISKAUDIOFILE=" + d +
                            "/out.raw LSAN_OPTIONS=suppressions=" + RICOCHET_TEST_SUPPORT_DIR +
                            "/lsan-window.supp " + RICOCHET_TEST_SUPPORT_DIR + "/in_window.sh " +
                            RICOCHET_BINARY + " '" + actions + "' --store " + d +
                            "/store.sqlite --scene " + scene + " --trace " + d + "/trace.jsonl " +
                            options + " >" + d + "/out 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Path(const char* name) const { return dir_.Dir() + "/" + name; }
  // The stereo frames' loudest channel, of a recording copied during the run.
  std::vector<float> Frames(const char* name) const {
    std::string bytes = testing_support::ReadFile(Path(name));
    std::vector<float> s(bytes.size() / sizeof(float));
    std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
    std::vector<float> frames(s.size() / 2);
    for (size_t f = 0; f < frames.size(); ++f)
      frames[f] = std::max(std::fabs(s[2 * f]), std::fabs(s[2 * f + 1]));
    return frames;
  }
  // The trace lines holding `text`.
  long Count(const std::string& text) const {
    std::istringstream in(testing_support::ReadFile(Path("trace.jsonl")));
    long n = 0;
    for (std::string l; std::getline(in, l);) n += l.find(text) != std::string::npos;
    return n;
  }
  // The game time of the first trace line holding `text`, or -1.
  double FirstTime(const std::string& text) const {
    std::istringstream in(testing_support::ReadFile(Path("trace.jsonl")));
    for (std::string l; std::getline(in, l);)
      if (l.find(text) != std::string::npos) return std::stod(l.substr(5));
    return -1;
  }
  std::string Output() const { return testing_support::ReadFile(Path("out")); }
  // Waits for the scene of list index `index` to load (-1: a scene file outside the list), and
  // for the sound to open: the window opens it a few frames after its first picture, and the
  // disk driver makes out.raw then.
  std::string WaitForLevel(int index = 1) const {
    return "waitfor " + Path("trace.jsonl") +
           " \"type\":\"scene\",\"index\":" + std::to_string(index) + "; waitfile " +
           Path("out.raw") + ";";
  }
  testing_support::TempDir dir_;
};

// The loudest frame at or after `from`.
float Peak(const std::vector<float>& frames, size_t from = 0) {
  float peak = 0;
  for (size_t f = from; f < frames.size(); ++f) peak = std::max(peak, frames[f]);
  return peak;
}

// The first frame at or after `from` that is not silent, or -1.
long Onset(const std::vector<float>& frames, size_t from) {
  for (size_t f = from; f < frames.size(); ++f)
    if (frames[f] > 1e-4f) return static_cast<long>(f);
  return -1;
}

// The first onset after at least `gap` seconds of silence, from `from` on.
long OnsetAfterSilence(const std::vector<float>& frames, size_t from, double gap) {
  size_t quiet = 0;
  for (size_t f = from; f < frames.size(); ++f) {
    if (frames[f] <= 1e-4f) {
      ++quiet;
    } else {
      if (quiet >= gap * kRate) return static_cast<long>(f);
      quiet = 0;
    }
  }
  return -1;
}

TEST_F(SoundInWindow, SilentBeforeTheTapAndTheHitsSoundAsTheyHappen) {
  ASSERT_EQ(Play(WaitForLevel() + "sleep 0.5; copy " + Path("out.raw") + " " + Path("pre.raw") +
                 "; mousemove --window WINDOW 270 450 click 1; waitfor " + Path("trace.jsonl") +
                 " \"name\":\"enemy_death\"; sleep 0.3; copy " + Path("out.raw") + " " +
                 Path("post.raw")),
            0)
      << Output();
  const std::vector<float> pre = Frames("pre.raw"), post = Frames("post.raw");
  ASSERT_GT(pre.size(), kRate / 5u) << "the device runs from the start";
  EXPECT_EQ(Onset(pre, 0), -1) << "a sound before the tap";
  // The first sound heard is the first one played (the ball striking the walker), then the
  // plank hit and the walker's fall, each after a silence. The recording's clock (the disk
  // driver's) and the game's differ in pace and start, so the first two give both, and the third
  // must then be heard within a frame or two of its game time, give or take the mixer's buffer
  // (each onset rounds up to its next 11 ms).
  const double first = FirstTime("\"type\":\"sound\""), plank = FirstTime("\"name\":\"plank\""),
               fall = FirstTime("\"name\":\"enemy_death\"");
  ASSERT_GT(first, 0) << Output();
  ASSERT_GT(plank, first);
  ASSERT_GT(fall, plank);
  const long heard = Onset(post, pre.size());
  ASSERT_GE(heard, 0) << "no sound after the tap";
  const long plankHeard = OnsetAfterSilence(post, static_cast<size_t>(heard), 0.5);
  ASSERT_GE(plankHeard, 0) << "no plank hit heard";
  const long fallHeard = OnsetAfterSilence(post, static_cast<size_t>(plankHeard), 0.5);
  ASSERT_GE(fallHeard, 0) << "no fall heard";
  const double perGameSecond = static_cast<double>(plankHeard - heard) / kRate / (plank - first);
  EXPECT_GT(perGameSecond, 0.9);
  EXPECT_LT(perGameSecond, 2.0);
  const double expected = static_cast<double>(plankHeard) / kRate + (fall - plank) * perGameSecond;
  EXPECT_NEAR(static_cast<double>(fallHeard) / kRate, expected, 2 * kFrame + kBuffer);
  EXPECT_LT(Peak(post), 1.f) << "never at full scale";
}

TEST_F(SoundInWindow, ThreeHundredBallsRicochetingNeverReachFullScale) {
  // The crowd's 300 balls set off at the tap and keep ricocheting off the walls, the plank, a
  // wall behind the player and one another; every hit asks for a sound. (The fixture names its
  // row of balls from the game's levels directory, which every path of a level starts from.)
  ASSERT_EQ(
      Play(WaitForLevel(-1) + "sleep 0.3; copy " + Path("out.raw") + " " + Path("pre.raw") +
               "; mousemove --window WINDOW 270 450 click 1; waitcount " + Path("trace.jsonl") +
               " \"name\":\"plank\" 3; sleep 1; copy " + Path("out.raw") + " " + Path("post.raw"),
           "", std::string(RICOCHET_FIXTURES_DIR) + "/sound/crowd.json"),
      0)
      << Output();
  EXPECT_GE(Count("\"type\":\"sound\""), 300) << "the crowd's hits ask for a sound each";
  const std::vector<float> pre = Frames("pre.raw"), post = Frames("post.raw");
  const long heard = Onset(post, pre.size());
  ASSERT_GE(heard, 0) << "no sound after the tap";
  ASSERT_GT(post.size(), static_cast<size_t>(heard) + kRate / 2);
  // From the first hit on, the crowd is heard nearly all the time, and loudly: three wall ticks
  // at once and the plank's thwacks add up past full scale, and the limiter holds the sum at its
  // ceiling.
  size_t sounding = 0;
  for (size_t f = static_cast<size_t>(heard); f < post.size(); ++f) sounding += post[f] > 1e-4f;
  EXPECT_GT(static_cast<double>(sounding) / static_cast<double>(post.size() - heard), 0.75);
  const float peak = Peak(post, pre.size());
  EXPECT_GT(peak, 0.5f) << "a crowd that quiet does not test the limiter";
  EXPECT_LT(peak, 1.f) << "never at full scale";
  EXPECT_LE(peak, engine::MixerOptions{}.ceiling + 1e-4f) << "over the limiter's ceiling";
}

TEST_F(SoundInWindow, TheSwitchOffSilencesEverythingAfter) {
  // The settings icon, the SOUND switch, then a tap above the panel starts the level.
  ASSERT_EQ(
      Play(WaitForLevel() + "sleep 0.3; mousemove --window WINDOW 492 127 click 1; sleep 0.5;" +
           "mousemove --window WINDOW 385 565 click 1; sleep 0.3; copy " + Path("out.raw") + " " +
           Path("mid.raw") + "; mousemove --window WINDOW 270 250 click 1; waitfor " +
           Path("trace.jsonl") + " onPlankRicochet; sleep 0.3; copy " + Path("out.raw") + " " +
           Path("post.raw")),
      0)
      << Output();
  ASSERT_GT(FirstTime("\"type\":\"sound_enabled\",\"value\":false"), 0) << Output();
  ASSERT_GT(FirstTime("onPlankRicochet"), 0);
  const std::vector<float> mid = Frames("mid.raw"), post = Frames("post.raw");
  EXPECT_GE(Onset(mid, 0), 0) << "the settings icon's click is heard";
  ASSERT_GT(post.size(), mid.size() + kRate);
  EXPECT_EQ(Onset(post, mid.size()), -1) << "a sound with the switch off";
}

TEST_F(SoundInWindow, LosingTheFocusHoldsTheSoundAndItsReturnGoesOn) {
  // The developer's W wins the level: its fanfare (0.78 s) is sounding when the focus goes to
  // the screen's root window for a second, then comes back.
  ASSERT_EQ(Play(WaitForLevel() + "sleep 0.3; key w; waitfor " + Path("trace.jsonl") +
                     " \"name\":\"won\"; sleep 0.1; copy " + Path("out.raw") + " " + Path("a.raw") +
                     "; windowfocus --sync ROOT; sleep 1; copy " + Path("out.raw") + " " +
                     Path("b.raw") + "; windowfocus --sync WINDOW; " + "sleep 1; copy " +
                     Path("out.raw") + " " + Path("c.raw"),
                 "--dev"),
            0)
      << Output();
  const std::vector<float> a = Frames("a.raw"), b = Frames("b.raw"), c = Frames("c.raw");
  ASSERT_GT(a.size(), kRate / 5u);
  EXPECT_GE(Onset(a, a.size() - kRate / 5), 0) << "the fanfare sounds before the focus goes";
  // Within a frame and a buffer or two of the focus going, and well before the fanfare's end.
  const size_t held = a.size() + static_cast<size_t>(0.15 * kRate);
  ASSERT_GT(b.size(), held + kRate / 2);
  EXPECT_EQ(Onset(b, held), -1) << "sound while the window is in the background";
  EXPECT_GE(Onset(c, b.size()), 0) << "the rest of the fanfare once the focus is back";
}

}  // namespace
