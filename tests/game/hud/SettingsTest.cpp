// Settings: the icon opens the window, the switch toggles and stores vibration, the game start
// closes both.

#include <gtest/gtest.h>

#include "flow/GameEvents.h"
#include "hud/UIController.h"
#include "hud/VibrationHandler.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIText.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

const std::string kDir = std::string(RICOCHET_FIXTURES_DIR) + "/progression";

// Returns null when the scene has no such entity, which the tests use to check that something is
// gone.
engine::Entity* Active(TestGame& g, const char* name) {
  return g.E().ActiveScene()->Find(name);
}

// Presses and releases the pointer at the centre of an element, then lets one more frame run
// so that whatever the click spawned has started.
void Click(TestGame& g, engine::Entity* e) {
  // The element must not be null. A failed ASSERT here leaves Click but not the calling test,
  // which goes on without the click.
  auto r = engine::ScreenRect(*e, 1080, 1920);
  ASSERT_TRUE(r);
  g.E().GetInput().QueueDown(r->Center());
  g.Run(1);
  g.E().GetInput().QueueUp();
  g.Run(2);
}

std::string SwitchText(TestGame& g) {
  return Active(g, "Vibration")->GetComponent<engine::UIText>()->text;
}

}  // namespace

TEST(Settings, FirstLaunchShowsOnAndCreatesTheKey) {
  TestGame g(kDir);
  g.LoadIndex(1);
  g.Run(1);
  Click(g, Active(g, "SettingsIcon"));
  ASSERT_NE(Active(g, "SettingsWindow"), nullptr);
  EXPECT_EQ(SwitchText(g), "ON");
  // Nothing was stored before, so opening the window must itself have written the default.
  EXPECT_TRUE(g.E().GetStore().HasKey("vibration"));
  EXPECT_TRUE(g.E().GetHaptics().Enabled());
}

TEST(Settings, SwitchingOffSurvivesARestartAndSilencesEveryPreset) {
  testing_support::TempDir dir;
  std::string store = dir.Dir() + "/store.sqlite";
  {
    // The store is a file here, and the block ends this game before the second one opens the same
    // file. What the second game reads can therefore come only from the disk.
    TestGame g(kDir, 1, store);
    g.LoadIndex(1);
    g.Run(1);
    Click(g, Active(g, "SettingsIcon"));
    Click(g, Active(g, "Vibration"));
    EXPECT_EQ(SwitchText(g), "OFF");
    EXPECT_FALSE(g.E().GetHaptics().Enabled());
    // The fallback is true, so false has to come from a stored value.
    EXPECT_FALSE(g.E().GetStore().GetBool("vibration", true));
    Click(g, Active(g, "Vibration"));
    Click(g, Active(g, "Vibration"));  // two clicks: back where it was
    EXPECT_EQ(SwitchText(g), "OFF");
  }
  TestGame g(kDir, 1, store);  // a new launch
  g.LoadIndex(1);
  g.Run(1);
  g.E().GetHaptics().SetEnabled(true);  // whatever the flag was, the window re-applies the key
  Click(g, Active(g, "SettingsIcon"));
  EXPECT_EQ(SwitchText(g), "OFF");
  // A muted preset must leave no mark in either place: the backend gets no call and the trace gets
  // no line.
  engine::RecordingHaptics rec;
  g.E().GetHaptics().SetBackend(&rec);
  for (auto p : {engine::HapticPreset::MediumImpact, engine::HapticPreset::Warning,
                 engine::HapticPreset::Success})
    g.E().GetHaptics().Play(p);
  EXPECT_TRUE(rec.played.empty());
  EXPECT_TRUE(g.TraceLines("haptic").empty());
  // The recorder was declared after the game and is destroyed first, so it is detached before the
  // game could use it again.
  g.E().GetHaptics().SetBackend(nullptr);
}

TEST(Settings, TheGameStartClosesTheWindowAndRemovesTheIcon) {
  TestGame g(kDir);
  g.LoadIndex(1);
  g.Run(1);
  Click(g, Active(g, "SettingsIcon"));
  // A second window through the UI controller: no check for one already open.
  Active(g, "UI")->GetComponent<game::UIController>()->OpenSettingsModalWindow();
  EXPECT_NE(g.TraceText().find(R"("type":"log","line":"OpenSettingsModalWindow")"),
            std::string::npos);
  // This frame lets the second window start, as Click's extra frame did for the first, so that
  // both can react to the game start.
  g.Run(1);
  engine::EntityRef icon = Active(g, "SettingsIcon")->Ref();
  game::GameEvents::gameEvents->GameStart();
  // Removal is deferred: the reference stays valid until the current frame is over.
  EXPECT_TRUE(icon) << "removed at the end of the frame";
  g.Run(1);
  EXPECT_FALSE(icon);
  EXPECT_EQ(Active(g, "SettingsWindow"), nullptr) << "both windows closed";
  // The start removed the icon from the running scene, not from the level's data, so a reload
  // brings it back.
  g.E().ReloadScene();
  g.Run(2);
  EXPECT_NE(Active(g, "SettingsIcon"), nullptr) << "back with the restarted level";
}

TEST(Settings, TheCloseControlClosesTheWindow) {
  TestGame g(kDir);
  g.LoadIndex(1);
  g.Run(1);
  Click(g, Active(g, "SettingsIcon"));
  ASSERT_NE(Active(g, "SettingsWindow"), nullptr);
  // Closing by this control must leave the icon in place, unlike the game start, which takes both
  // away.
  Click(g, Active(g, "Close"));
  EXPECT_EQ(Active(g, "SettingsWindow"), nullptr);
  EXPECT_NE(Active(g, "SettingsIcon"), nullptr);
}

TEST(Settings, TheSwitchIsNeverDrawnWithItsAuthoredText) {
  TestGame g(kDir);
  g.E().GetStore().SetBool("vibration", false);
  g.LoadIndex(1);
  g.Run(1);
  std::vector<std::string> drawn;
  // The hook sees what is drawn in each frame of the click, including the one in which the window
  // first appears. Frames without the switch are skipped.
  g.E().SetRenderHook([&](engine::Scene& s) {
    if (engine::Entity* sw = s.Find("Vibration"))
      drawn.push_back(sw->GetComponent<engine::UIText>()->text);
  });
  Click(g, Active(g, "SettingsIcon"));
  // The hook is removed before the ASSERT, which may leave the test early while the hook still
  // refers to the local vector.
  g.E().SetRenderHook(nullptr);
  ASSERT_FALSE(drawn.empty());
  // The list is compared with one of the same length holding just "OFF", so a single frame with
  // other text fails the test.
  EXPECT_EQ(drawn, std::vector<std::string>(drawn.size(), "OFF")) << "from its first frame on";
}
