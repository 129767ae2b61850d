// The developer overlay: shipped levels show none; with the developer keys F shows it in any
// level, frame time above the scene's name on a light strip, and hides it again.

#include <gtest/gtest.h>

#include "game/DevShortcuts.h"
#include "hud/FPS.h"
#include "platform/core/Engine.h"
#include "platform/ui/Overlay.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

TEST(DevOverlay, ShippedLevelsShowNone) {
  TestGame g(RICOCHET_LEVELS_DIR);
  ASSERT_EQ(g.E().LoadSceneList(), "");
  // The loop starts at 1 because scene 0 is the entry scene in the level order, not a level.
  for (int i = 1; i < static_cast<int>(g.E().Scenes().size()); ++i) {
    g.LoadIndex(i);
    g.Run(2);
    EXPECT_EQ(g.E().ActiveScene()->FindObjectOfType<game::FPS>(), nullptr) << "scene " << i;
    EXPECT_TRUE(g.E().GetOverlay().Labels().empty()) << "scene " << i;
  }
}

TEST(DevOverlay, FTogglesItWithTheFrameTimeAboveTheSceneName) {
  TestGame g(RICOCHET_LEVELS_DIR);
  game::InstallDevShortcuts(g.E());
  g.LoadIndex(1);
  g.Run(1);
  // The key is just queued, so frames have to run before the labels can change.
  auto press = [&] {
    g.E().GetInput().QueueKey('f');
    g.Run(3);
  };
  press();
  const auto& labels = g.E().GetOverlay().Labels();
  ASSERT_EQ(labels.size(), 2u);
  // Both references point into the label list, so they are read before further frames run. The
  // later checks ask for the labels again.
  const engine::OverlayLabel& time = labels[0];
  const engine::OverlayLabel& name = labels[1];
  EXPECT_NE(time.text.find(" ms ("), std::string::npos) << time.text;
  EXPECT_EQ(name.text, "DEBUG MODE: " + g.E().ActiveScene()->Name());
  EXPECT_EQ(time.y, 0);
  EXPECT_GE(name.y, time.y + time.height) << "one above the other, not over each other";
  for (const engine::OverlayLabel* l : {&time, &name}) {
    EXPECT_GT(l->background.a, 0.5f) << l->text;
    // Each sum runs from 0 to 3, so a gap of 1.5 is half the scale. Text summing to 0.5 needs a
    // strip summing to more than 2.
    float textLight = l->color.r + l->color.g + l->color.b;
    float backLight = l->background.r + l->background.g + l->background.b;
    EXPECT_GT(backLight - textLight, 1.5f) << "dark text on a light strip: " << l->text;
  }

  // The reload destroys the scene's entities, so the shown state has to live outside them. The
  // press that follows must then hide the overlay, not show it a second time.
  g.E().ReloadScene();
  g.Run(3);
  EXPECT_EQ(g.E().GetOverlay().Labels().size(), 2u) << "still shown in the next scene";
  press();
  EXPECT_TRUE(g.E().GetOverlay().Labels().empty());
}
