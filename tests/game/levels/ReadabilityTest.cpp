// The game's levels as a new player sees them: the ball stands out from the floor tiles, every
// pickup's label reads over the floor in its dark rim, and every power-up cube's symbol reads on
// its faces. Templates count too (every entity of a loaded scene, copies to come included), and
// every kind of pickup and power-up must have been seen.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "boosts/Boost.h"
#include "cubes/PowerUp2048.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldText.h"
#include "player/Ball2048.h"
#include "player/BallStickman.h"
#include "support/ColourContrast.h"
#include "support/TestEngine.h"

using testing_support::ContrastRatio;

namespace {

// WCAG's least contrast for shapes that must be seen, and for text.
constexpr double kShapeContrast = 3;
constexpr double kTextContrast = 4.5;
// A world text's outline is black; the least width that reads, as a share of the line.
constexpr engine::Color kRim{0, 0, 0, 1};
constexpr float kLeastRim = 0.1f;

std::vector<std::string> GameScenes(testing_support::TestGame& g) {
  std::vector<std::string> files;
  for (const char* extra : {"sandbox_cubes.json", "sandbox_stickman.json", "stickman_mixed.json"})
    files.push_back(std::string(RICOCHET_LEVELS_DIR) + "/" + extra);
  EXPECT_EQ(g.E().LoadSceneList(), "");
  for (const auto& info : g.E().Scenes()) files.push_back(info.path);
  return files;
}

const engine::WorldText* TextOf(const engine::Entity& e) {
  return e.GetComponent<engine::WorldText>();
}

}  // namespace

TEST(Readability, TheBallStandsOutOnTheFloorAndEveryPickupAndPowerUpReads) {
  testing_support::TestGame g(RICOCHET_LEVELS_DIR);
  std::set<int> boostKinds, powerUpKinds;
  int balls = 0;
  for (const std::string& file : GameScenes(g)) {
    ASSERT_EQ(g.E().LoadScenePath(file), "");
    const engine::Scene& s = *g.E().ActiveScene();
    std::vector<engine::Color> tiles;
    for (const auto& e : s.Entities())
      if (e->Name() == "Tile") tiles.push_back(e->GetComponent<engine::Renderer>()->MainColor(0));
    if (tiles.empty()) continue;  // the entry scene: no arena
    for (const auto& owned : s.Entities()) {
      const engine::Entity& e = *owned;
      const std::string who = file + ": " + e.Name();
      if (e.GetComponent<game::BallStickman>() || e.GetComponent<game::Ball2048>()) {
        ++balls;
        const engine::Color ball = e.GetComponent<engine::Renderer>()->MainColor(0);
        for (engine::Color tile : tiles)
          EXPECT_GE(ContrastRatio(ball, tile), kShapeContrast) << who << ": the ball on a tile";
      }
      if (const auto* boost = e.GetComponent<game::Boost>()) {
        boostKinds.insert(static_cast<int>(boost->boostType));
        // The label's glyphs sit in a black rim: the rim must read on the floor, the glyphs
        // on the rim, and the rim be wide enough to be seen (a tenth of the line).
        const engine::Entity* label = e.FindChild("Label");
        ASSERT_TRUE(label && TextOf(*label)) << who << ": its label";
        const engine::WorldText& text = *TextOf(*label);
        EXPECT_GE(text.outline, kLeastRim) << who << ": \"" << text.text << "\"";
        EXPECT_GE(ContrastRatio(text.color, kRim), kTextContrast) << who << ": " << text.text;
        for (engine::Color tile : tiles)
          EXPECT_GE(ContrastRatio(kRim, tile), kTextContrast) << who << ": its rim on a tile";
      }
      if (const auto* powerUp = e.GetComponent<game::PowerUp2048>()) {
        powerUpKinds.insert(static_cast<int>(powerUp->powerUpType));
        const engine::Color face = e.GetComponent<engine::Renderer>()->MainColor(0);
        int symbols = 0;
        for (const engine::Entity* child : e.Children())
          if (const engine::WorldText* t = TextOf(*child)) {
            ++symbols;
            EXPECT_GE(ContrastRatio(t->color, face), kTextContrast)
                << who << ": \"" << t->text << "\" on its face";
          }
        EXPECT_EQ(symbols, 6) << who << ": a symbol on every face";
      }
    }
  }
  EXPECT_GT(balls, 0);
  EXPECT_EQ(boostKinds.size(), engine::EnumNames<game::BoostType>::names.size())
      << "every kind of pickup is in some level";
  EXPECT_EQ(powerUpKinds.size(), engine::EnumNames<game::PowerUpType>::names.size())
      << "every kind of power-up is in some level";
}
