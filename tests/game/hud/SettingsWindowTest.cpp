// The shipped settings window on a shipped level, played through the pointer: a tap beside the
// panel starts the game and closes the window, taps on the panel stay in it, and the switch's
// ON and OFF look different; the sound switch beside it does the same for sound.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/services/Store.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIText.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

// Rectangles and hit tests are worked out for this screen size and the points found are queued as
// pointer positions, so it has to agree with the screen the test engine takes its input in.
constexpr int kW = 1080, kH = 1920;

// Tests read a null result as "gone from the scene", which is how a closed window or a removed
// overlay is checked.
engine::Entity* Active(TestGame& g, const char* name) {
  return g.E().ActiveScene()->Find(name);
}

// Press and release get a frame each, so the effects of both are in place when this returns.
void Tap(TestGame& g, engine::Vec2 at) {
  g.E().GetInput().QueueDown(at);
  g.Run(1);
  g.E().GetInput().QueueUp();
  g.Run(1);
}

// The expectation does not end the test, so a missing rectangle falls back to the origin instead
// of dereferencing an empty optional. The entity itself must not be null.
engine::Vec2 CentreOf(engine::Entity* e) {
  auto r = engine::ScreenRect(*e, kW, kH);
  EXPECT_TRUE(r);
  return r ? r->Center() : engine::Vec2{};
}

// A point where, with no window open, the tap goes to the tap-to-start overlay.
std::optional<engine::Vec2> TapToStartPoint(TestGame& g) {
  engine::Entity* overlay = Active(g, "TapToStart");
  // Tries a 100-pixel grid, x 100 to 1000 and y 100 to 1900, row by row. The null check on the hit
  // matters: with no overlay in the scene, a miss would otherwise compare equal to it.
  for (float y = 100; y < kH; y += 100)
    for (float x = 100; x < kW; x += 100)
      if (engine::Entity* hit = engine::HitTest(*g.E().ActiveScene(), {x, y}, kW, kH);
          hit && hit == overlay)
        return engine::Vec2{x, y};
  return std::nullopt;
}

class SettingsWindow : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests may use the icon
  // without checking it.
  void SetUp() override {
    g_.LoadIndex(1);
    g_.Run(1);
    ASSERT_NE(Active(g_, "TapToStart"), nullptr);
    ASSERT_NE(Active(g_, "SettingsIcon"), nullptr);
  }
  // A failed assertion in here leaves only this helper; the calling test goes on.
  void Open() {
    Tap(g_, CentreOf(Active(g_, "SettingsIcon")));
    ASSERT_NE(Active(g_, "SettingsWindow"), nullptr);
  }
  // Searches the whole trace since the game was made, so an event once raised stays found. The
  // closing quote keeps a longer event name from matching.
  bool Raised(const std::string& event) {
    for (const std::string& l : g_.TraceLines("raise"))
      if (l.find("\"event\":\"" + event + "\"") != std::string::npos) return true;
    return false;
  }
  TestGame g_{RICOCHET_LEVELS_DIR};
};

}  // namespace

TEST_F(SettingsWindow, TappingBesideThePanelStartsTheGameAndClosesTheWindow) {
  // Looked up before the window opens, while the hit test can still reach the overlay at this
  // point.
  std::optional<engine::Vec2> beside = TapToStartPoint(g_);
  ASSERT_TRUE(beside) << "the level has a tap-to-start area";
  Open();
  auto panel = engine::ScreenRect(*Active(g_, "Panel"), kW, kH);
  ASSERT_TRUE(panel);
  ASSERT_FALSE(panel->Contains(*beside));
  Tap(g_, *beside);
  EXPECT_TRUE(Raised("onGameStart"));
  EXPECT_EQ(Active(g_, "SettingsWindow"), nullptr);
  EXPECT_EQ(Active(g_, "SettingsIcon"), nullptr);
  EXPECT_EQ(Active(g_, "TapToStart"), nullptr);
}

TEST_F(SettingsWindow, TapsOnThePanelStayInTheWindow) {
  Open();
  engine::Entity* panel = Active(g_, "Panel");
  auto r = engine::ScreenRect(*panel, kW, kH);
  ASSERT_TRUE(r);
  // The panel's lower middle: no control there.
  Tap(g_, {r->Center().x, r->min.y + r->Size().y * 0.1f});
  Tap(g_, CentreOf(Active(g_, "Vibration")));
  EXPECT_FALSE(Raised("onGameStart"));
  EXPECT_NE(Active(g_, "SettingsWindow"), nullptr);
}

TEST_F(SettingsWindow, OnAndOffDifferAtAGlance) {
  Open();
  engine::Entity* sw = Active(g_, "Vibration");
  ASSERT_EQ(sw->GetComponent<engine::UIText>()->text, "ON");
  // Copied by value, because the component's own colour changes with the tap.
  engine::Color on = sw->GetComponent<engine::UIImage>()->color;
  Tap(g_, CentreOf(sw));
  ASSERT_EQ(sw->GetComponent<engine::UIText>()->text, "OFF");
  engine::Color off = sw->GetComponent<engine::UIImage>()->color;
  // Sums the differences of the three channels, leaving alpha out: 0.2 in each gives 0.6 and
  // passes, 0.15 in each gives 0.45 and fails.
  float apart = std::fabs(on.r - off.r) + std::fabs(on.g - off.g) + std::fabs(on.b - off.b);
  EXPECT_GT(apart, 0.5f) << "ON and OFF colours are too close to tell apart";
  Tap(g_, CentreOf(sw));
  EXPECT_EQ(sw->GetComponent<engine::UIText>()->text, "ON");
  EXPECT_EQ(sw->GetComponent<engine::UIImage>()->color, on);
}

TEST_F(SettingsWindow, EachControlTappedClicks) {
  // Counts over the whole trace, so the expected numbers below are running totals.
  auto clicks = [&] {
    size_t n = 0;
    for (const std::string& l : g_.TraceLines("sound"))
      n += l.find("\"name\":\"button\"") != std::string::npos;
    return n;
  };
  Open();
  EXPECT_EQ(clicks(), 1u) << "the settings icon";
  Tap(g_, CentreOf(Active(g_, "Vibration")));
  EXPECT_EQ(clicks(), 2u) << "the vibration switch";
  engine::Entity* panel = Active(g_, "Panel");
  auto r = engine::ScreenRect(*panel, kW, kH);
  ASSERT_TRUE(r);
  Tap(g_, {r->Center().x, r->min.y + r->Size().y * 0.1f});
  EXPECT_EQ(clicks(), 2u) << "the panel itself is no control";
  Tap(g_, CentreOf(Active(g_, "Close")));
  EXPECT_EQ(Active(g_, "SettingsWindow"), nullptr);
  EXPECT_EQ(clicks(), 3u) << "the close button";
}

TEST_F(SettingsWindow, TheSoundSwitchSitsUnderTheVibrationSwitchAndLooksTheSame) {
  Open();
  engine::Entity* vibration = Active(g_, "Vibration");
  engine::Entity* sound = Active(g_, "Sound");
  ASSERT_NE(sound, nullptr);
  auto v = engine::ScreenRect(*vibration, kW, kH);
  auto s = engine::ScreenRect(*sound, kW, kH);
  ASSERT_TRUE(v && s);
  EXPECT_EQ(s->Size(), v->Size());
  EXPECT_FLOAT_EQ(s->Center().x, v->Center().x);
  // Screen y grows upwards, so the top edge of the sound switch must lie under the bottom edge of
  // the other.
  EXPECT_LT(s->max.y, v->min.y) << "below it, apart";
  auto panel = engine::ScreenRect(*Active(g_, "Panel"), kW, kH);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->Contains(s->min) && panel->Contains(s->max)) << "inside the panel";
  // The first pass sees both switches ON and taps each once; the second sees both OFF.
  for (bool on : {true, false}) {
    EXPECT_EQ(sound->GetComponent<engine::UIText>()->text, on ? "ON" : "OFF");
    EXPECT_EQ(sound->GetComponent<engine::UIImage>()->color,
              vibration->GetComponent<engine::UIImage>()->color);
    Tap(g_, CentreOf(sound));
    Tap(g_, CentreOf(vibration));
  }
}

TEST(SoundSwitch, OffSilencesAtOnceAndHoldsAcrossLaunches) {
  testing_support::TempDir dir;
  // Both games open this one file; the block below ends the first game before the second starts.
  const std::string store = dir.Dir() + "/store.sqlite";
  {
    TestGame g(RICOCHET_LEVELS_DIR, 1, store);
    engine::RecordingAudio rec;
    g.E().GetAudio().SetBackend(&rec);
    g.LoadIndex(1);
    g.Run(1);
    EXPECT_TRUE(g.E().GetAudio().Enabled()) << "on at the first launch";
    EXPECT_FALSE(g.E().GetStore().HasKey("sound")) << "nothing written until it is switched";
    Tap(g, CentreOf(Active(g, "SettingsIcon")));
    engine::Entity* sound = Active(g, "Sound");
    ASSERT_NE(sound, nullptr);
    Tap(g, CentreOf(sound));
    EXPECT_EQ(sound->GetComponent<engine::UIText>()->text, "OFF");
    EXPECT_FALSE(g.E().GetAudio().Enabled());
    EXPECT_EQ(rec.stops, 1) << "what was sounding stops at once";
    // The fallback is true, so false can only come from a stored value.
    EXPECT_FALSE(g.E().GetStore().GetBool("sound", true));
    const size_t heard = rec.played.size();
    Tap(g, CentreOf(Active(g, "Close")));
    EXPECT_EQ(rec.played.size(), heard) << "not even the close button's click";
    // The recorder is declared after the game and so destroyed before it; the audio must let go of
    // it first.
    g.E().GetAudio().SetBackend(nullptr);
  }
  TestGame g(RICOCHET_LEVELS_DIR, 1, store);  // a new launch
  // Checked before a level is loaded, so the stored choice applies without the window being
  // opened.
  EXPECT_FALSE(g.E().GetAudio().Enabled());
  g.LoadIndex(1);
  g.Run(1);
  Tap(g, CentreOf(Active(g, "SettingsIcon")));
  engine::Entity* sound = Active(g, "Sound");
  EXPECT_EQ(sound->GetComponent<engine::UIText>()->text, "OFF");
  EXPECT_TRUE(g.TraceLines("sound").empty());
  Tap(g, CentreOf(sound));
  EXPECT_TRUE(g.E().GetAudio().Enabled());
  EXPECT_TRUE(g.E().GetStore().GetBool("sound", false));
  // The tap on the icon left no sound line, so the single one here belongs to the switch.
  EXPECT_EQ(g.TraceLines("sound").size(), 1u) << "the switch's own click, once it is on";
}
