// The shipped HUD on every screen shape: each element of a stickman and a number-cube level, the
// settings window and the outcome screens lies inside the screen the game is drawn on (the play
// area of a wide window), so nothing is cut off at the sides of a tall window.

#include <gtest/gtest.h>

#include <string>

#include "game/DevShortcuts.h"
#include "platform/core/Engine.h"
#include "platform/ui/PlayArea.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIText.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

struct Shape {
  int w, h;  // the window's pixels
};
const Shape kShapes[] = {{300, 1000}, {390, 844}, {540, 960}, {820, 1180}, {1200, 500}, {844, 390}};

// Every drawn UI element of the active scene lies within `w` x `h` (half a pixel of rounding).
void ExpectAllInside(TestGame& g, int w, int h, const std::string& what) {
  int seen = 0;
  for (engine::Entity* e : engine::UIDrawOrder(*g.E().ActiveScene())) {
    const auto* img = e->GetComponent<engine::UIImage>();
    const auto* txt = e->GetComponent<engine::UIText>();
    const bool drawn = (img && img->color.a > 0 && img->fillAmount > 0) ||
                       (txt && !txt->text.empty() && txt->color.a > 0);
    if (!drawn) continue;
    auto r = engine::ScreenRect(*e, w, h);
    ASSERT_TRUE(r);
    ++seen;
    const float kSlack = 0.5f;
    EXPECT_TRUE(r->min.x >= -kSlack && r->min.y >= -kSlack && r->max.x <= w + kSlack &&
                r->max.y <= h + kSlack)
        << what << " on " << w << "x" << h << ": " << e->Name() << " spans (" << r->min.x << ", "
        << r->min.y << ") to (" << r->max.x << ", " << r->max.y << ")";
  }
  EXPECT_GT(seen, 3) << what << ": the HUD is drawn";
}

void Tap(TestGame& g, engine::Vec2 at) {
  g.E().GetInput().QueueDown(at);
  g.Run(1);
  g.E().GetInput().QueueUp();
  g.Run(1);
}

}  // namespace

TEST(HudFit, EveryElementIsInsideTheScreenOnEveryShape) {
  for (const Shape& s : kShapes) {
    const engine::PixelRect area = engine::PlayAreaOf(s.w, s.h);
    const std::string shape = std::to_string(s.w) + "x" + std::to_string(s.h);
    for (int level : {1, 2}) {
      TestGame g(RICOCHET_LEVELS_DIR);
      g.E().GetInput().SetScreenSize(area.width, area.height);
      g.LoadIndex(level);
      g.Run(2);
      const std::string where = shape + " level " + std::to_string(level);
      ExpectAllInside(g, area.width, area.height, where + " at the start");
      // The settings window, opened as a player does.
      engine::Entity* icon = g.E().ActiveScene()->Find("SettingsIcon");
      ASSERT_NE(icon, nullptr);
      Tap(g, engine::ScreenRect(*icon, area.width, area.height)->Center());
      ASSERT_NE(g.E().ActiveScene()->Find("SettingsWindow"), nullptr) << where;
      ExpectAllInside(g, area.width, area.height, where + " with the settings window");
    }
    for (int key : {'w', 'l'}) {
      TestGame g(RICOCHET_LEVELS_DIR);
      game::InstallDevShortcuts(g.E());
      g.E().GetInput().SetScreenSize(area.width, area.height);
      g.LoadIndex(1);
      g.Run(2);
      g.E().GetInput().QueueKey(key);
      g.Run(240);
      const char* screen = key == 'w' ? "LevelSuccessUI" : "LevelFailedUI";
      ASSERT_NE(g.E().ActiveScene()->Find(screen), nullptr) << shape << ": " << screen;
      ExpectAllInside(g, area.width, area.height,
                      shape + (key == 'w' ? " success screen" : " failure screen"));
    }
  }
}
