// The game's sounds: which event plays which sound (level data), where it pans, how it is
// pitched, and that a level plays the same with or without them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "flow/SoundCues.h"
#include "game/AutoPlayer.h"
#include "platform/core/Engine.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.f / 60.f;

struct Sound {
  std::string t, name;
  float gain, pitch, pan;
};

std::string Field(const std::string& line, const std::string& key) {
  size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return "";
  at += key.size() + 3;
  if (line[at] == '"') return line.substr(at + 1, line.find('"', at + 1) - at - 1);
  return line.substr(at, line.find_first_of(",}", at) - at);
}

std::vector<Sound> Sounds(const TestGame& g) {
  std::vector<Sound> out;
  for (const std::string& l : g.TraceLines("sound"))
    out.push_back({Field(l, "t"), Field(l, "name"), std::stof(Field(l, "gain")),
                   std::stof(Field(l, "pitch")), std::stof(Field(l, "pan"))});
  return out;
}

// The game times of the raises of `event`, in order.
std::vector<std::string> RaiseTimes(const TestGame& g, const std::string& event) {
  std::vector<std::string> out;
  for (const std::string& l : g.TraceLines("raise"))
    if (Field(l, "event") == event) out.push_back(Field(l, "t"));
  return out;
}

std::vector<std::string> SoundTimes(const std::vector<Sound>& sounds,
                                    const std::set<std::string>& names) {
  std::vector<std::string> out;
  for (const Sound& s : sounds)
    if (names.count(s.name)) out.push_back(s.t);
  return out;
}

// Level 1 played by the bot until it is won.
void PlayFirstLevel(TestGame& g) {
  game::InstallAutoPlayer(g.E());
  g.LoadIndex(1);
  for (int f = 0; f < 60 * 60 && RaiseTimes(g, "onLevelSuccess").empty(); f += 30) g.Run(30, kDt);
}

TEST(SoundCues, TheFirstLevelSoundsEachHitAsItHappens) {
  TestGame g(RICOCHET_LEVELS_DIR);
  PlayFirstLevel(g);
  ASSERT_FALSE(RaiseTimes(g, "onLevelSuccess").empty());
  const std::vector<Sound> sounds = Sounds(g);
  // Each sound comes in the very step of the event it belongs to, one for one.
  struct Row {
    std::set<std::string> sounds;
    const char* event;
  } rows[] = {
      {{"plank"}, "onPlankRicochet"},
      {{"enemy_death"}, "onEnemyDie"},
      {{"enemy_hit", "enemy_death"}, "onAddScore"},
      {{"won"}, "onLevelSuccess"},
  };
  for (const Row& r : rows) {
    std::vector<std::string> events = RaiseTimes(g, r.event);
    EXPECT_FALSE(events.empty()) << r.event;
    EXPECT_EQ(SoundTimes(sounds, r.sounds), events) << r.event;
  }
  // Balls ricochet off the walls on both sides of the screen, and are heard there.
  float left = 0, right = 0;
  for (const Sound& s : sounds)
    if (s.name == "wall") left = std::min(left, s.pan), right = std::max(right, s.pan);
  EXPECT_LT(left, -0.2f);
  EXPECT_GT(right, 0.2f);
  // Each plank hit speeds the ball up, and sounds the higher the faster the ball then goes (a
  // lost ball starts again at the start speed, and so does the pitch).
  std::map<std::string, float> speedAt;
  for (const std::string& l : g.TraceLines("raise"))
    if (Field(l, "event") == "onBallIncreaseSpeed")
      speedAt[Field(l, "t")] = std::stof(l.substr(l.find("\"args\":[") + 8));
  std::map<float, std::set<float>> pitchesBySpeed;
  for (const Sound& s : sounds)
    if (s.name == "plank") pitchesBySpeed[speedAt.at(s.t)].insert(s.pitch);
  ASSERT_GE(pitchesBySpeed.size(), 2u);
  float below = 0;
  for (const auto& [speed, pitches] : pitchesBySpeed) {
    EXPECT_EQ(pitches.size(), 1u) << "one pitch at speed " << speed;
    EXPECT_GT(*pitches.begin(), below) << "higher at speed " << speed;
    below = *pitches.begin();
  }
}

TEST(SoundCues, ALevelPlaysTheSameWithSoundOff) {
  // Everything but the sounds, of level 1 played with sound on or off (one game at a time: the
  // publisher reports to the latest).
  auto play = [](bool sound, size_t& sounds) {
    TestGame g(RICOCHET_LEVELS_DIR);
    g.E().GetAudio().SetEnabled(sound);
    PlayFirstLevel(g);
    sounds = g.TraceLines("sound").size();
    std::istringstream in(g.TraceText());
    std::string kept;
    for (std::string l; std::getline(in, l);)
      if (l.find("\"type\":\"sound") == std::string::npos) kept += l + "\n";
    return kept;
  };
  size_t withSound = 0, withoutSound = 0;
  const std::string on = play(true, withSound);
  const std::string off = play(false, withoutSound);
  EXPECT_GT(withSound, 0u);
  EXPECT_EQ(withoutSound, 0u);
  EXPECT_EQ(on, off);
}

TEST(SoundCues, DataNamesTheSoundAndSetsItsGainPitchAndPan) {
  TestGame g;
  g.Load("flow/sound_cues.json");
  g.Run(1);
  engine::Engine& e = g.E();
  struct Case {
    game::SoundCue game::SoundCues::*cue;
    engine::Vec3 where;
    float value;
    const char* name;
    float gain, pitch;
    int side;  // the pan's sign
  } cases[] = {
      {&game::SoundCues::wall, {-6, 0, 4}, 0, "wall", 0.4f, 1, -1},
      {&game::SoundCues::wall, {6, 0, 4}, 0, "wall", 0.4f, 1, 1},
      {&game::SoundCues::plank, {0, 0, 0}, 0, "plank", 0.8f, 0.5f, 0},
      {&game::SoundCues::plank, {0, 0, 0}, 0.5f, "plank", 0.8f, 1, 0},
      {&game::SoundCues::plank, {0, 0, 0}, 7, "plank", 0.8f, 1.5f, 0},
      {&game::SoundCues::won, {-6, 0, 4}, 0, "fanfare", 1, 1, -1},
      {&game::SoundCues::bomb, {0, 0, 0}, 0, nullptr, 0, 0, 0},  // no cue in the data
  };
  size_t expected = 0;
  for (const Case& c : cases) {
    game::SoundCues::Play(e, c.cue, c.where, c.value);
    std::vector<Sound> s = Sounds(g);
    if (!c.name) {
      EXPECT_EQ(s.size(), expected);
      continue;
    }
    ASSERT_EQ(s.size(), ++expected) << c.name;
    EXPECT_EQ(s.back().name, c.name);
    EXPECT_FLOAT_EQ(s.back().gain, c.gain) << c.name;
    EXPECT_FLOAT_EQ(s.back().pitch, c.pitch) << c.name << " at " << c.value;
    EXPECT_EQ((s.back().pan > 0.05f) - (s.back().pan < -0.05f), c.side) << c.name;
    EXPECT_LE(std::abs(s.back().pan), 0.5f) << "within the data's pan width";
  }
  // A sound without a place is heard in the middle.
  game::SoundCues::Play(e, &game::SoundCues::won);
  EXPECT_EQ(Sounds(g).back().pan, 0.f);
}

TEST(SoundCues, EverySoundTheLevelsNameIsShippedAndTheyAreSmall) {
  const fs::path levels = RICOCHET_LEVELS_DIR;
  std::set<std::string> named;
  const std::regex sound(R"re("sound"\s*:\s*"([^"]*)")re");
  for (const auto& f : fs::recursive_directory_iterator(levels)) {
    if (f.path().extension() != ".json") continue;
    std::string text = testing_support::ReadFile(f.path());
    for (std::sregex_iterator m(text.begin(), text.end(), sound), end; m != end; ++m)
      named.insert((*m)[1]);
  }
  EXPECT_GE(named.size(), 15u);  // every event's cue and the button
  uintmax_t bytes = 0;
  for (const auto& f : fs::directory_iterator(levels / "sounds")) bytes += fs::file_size(f.path());
  for (const std::string& n : named)
    EXPECT_TRUE(fs::exists(levels / "sounds" / (n + ".ogg"))) << n << " is named but not shipped";
  EXPECT_LT(bytes, 200u * 1024u);
}

}  // namespace
