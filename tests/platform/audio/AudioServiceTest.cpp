// The audio service: what a play asks the backend and writes to the trace, the switch, the pause.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/services/Audio.h"
#include "support/TestEngine.h"

namespace {

using engine::SoundRequest;

TEST(AudioService, EachPlayIsOneTraceEventWithItsValuesInRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float gain, pitch, pan;
    const char* line;  // the trace line's fields after the time
  } cases[] = {
      {0.5f, 1.f, 0.f, R"("type":"sound","name":"hit","gain":0.5,"pitch":1,"pan":0})"},
      {2.f, 9.f, -3.f, R"("type":"sound","name":"hit","gain":1,"pitch":2,"pan":-1})"},
      {-1.f, 0.1f, 3.f, R"("type":"sound","name":"hit","gain":0,"pitch":0.5,"pan":1})"},
      {0.12345f, 1.23456f, -0.33333f,
       R"("type":"sound","name":"hit","gain":0.123,"pitch":1.235,"pan":-0.333})"},
      {nan, nan, nan, R"("type":"sound","name":"hit","gain":0,"pitch":1,"pan":0})"},
  };
  for (const Case& c : cases) {
    testing_support::TestGame g;
    engine::RecordingAudio rec;
    g.E().GetAudio().SetBackend(&rec);
    g.E().GetAudio().Play("hit", c.gain, c.pitch, c.pan);
    g.E().GetAudio().SetBackend(nullptr);
    std::vector<std::string> lines = g.TraceLines("sound");
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    ASSERT_EQ(rec.played.size(), 1u);
    // The backend hears exactly what the trace says.
    EXPECT_NE(lines[0].find("\"gain\":" + testing::PrintToString(rec.played[0].gain)),
              std::string::npos)
        << lines[0];
  }
}

TEST(AudioService, TheSwitchSilencesAtOnceAndEveryPlayAfter) {
  testing_support::TestGame g;
  engine::RecordingAudio rec;
  engine::Audio& audio = g.E().GetAudio();
  audio.SetBackend(&rec);
  audio.Play("wall");
  audio.Play("");  // a template that names no sound
  audio.SetEnabled(false);
  EXPECT_EQ(rec.stops, 1);  // what was sounding stops at once
  audio.Play("plank");
  audio.SetEnabled(false);
  EXPECT_EQ(rec.stops, 1);
  audio.SetEnabled(true);
  audio.Play("won");
  audio.SetBackend(nullptr);
  EXPECT_EQ(rec.played, (std::vector<SoundRequest>{{"wall"}, {"won"}}));
  EXPECT_EQ(g.TraceLines("sound").size(), 2u);
  std::vector<std::string> flags = g.TraceLines("sound_enabled");
  ASSERT_EQ(flags.size(), 2u) << "changes only";
  EXPECT_NE(flags[0].find("\"value\":false"), std::string::npos);
  EXPECT_NE(flags[1].find("\"value\":true"), std::string::npos);
}

TEST(AudioService, APauseReachesTheBackendAttachedBeforeOrAfter) {
  engine::Audio audio;
  engine::RecordingAudio first, second;
  audio.SetBackend(&first);
  audio.SetPaused(true);
  EXPECT_TRUE(first.paused);
  audio.SetBackend(&second);  // a backend attached while paused starts paused
  EXPECT_TRUE(second.paused);
  audio.SetPaused(false);
  EXPECT_FALSE(second.paused);
  audio.SetBackend(nullptr);
}

}  // namespace
