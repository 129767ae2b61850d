// The bot at a person's pace: its finger travels no faster than its thumb speed, it first moves
// a reaction time later than the bot at its best does, and its misjudgments follow its seed.
// Each is compared with the bot at its best on the same level, which does move faster and react
// at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/AutoPlayer.h"
#include "player/PlayerMovement.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {
constexpr float kDt = 1.f / 60.f;

struct Finger {
  double firstMove = -1;  // game time of the first drag after the tap
  float fastest = 0;      // the longest travel of one frame, in screen widths
  std::vector<float> playerX;
};

// Plays the first level for `seconds` with the bot under `limits`, following its finger.
Finger Follow(const game::BotLimits& limits, double seconds) {
  TestGame g(RICOCHET_LEVELS_DIR);
  game::InstallAutoPlayer(g.E(), limits);
  engine::Scene& s = g.LoadIndex(1);
  const engine::Input& in = g.E().GetInput();
  Finger f;
  bool held = false;
  engine::Vec2 last;
  for (int frame = 0; frame < static_cast<int>(seconds / kDt); ++frame) {
    g.Run(1, kDt);
    if (in.PointerHeld() && held && !in.PointerDown()) {
      const float travel =
          std::fabs(in.PointerPosition().x - last.x) / static_cast<float>(in.ScreenWidth());
      f.fastest = std::max(f.fastest, travel);
      if (travel > 0 && f.firstMove < 0) f.firstMove = g.E().Time();
    }
    held = in.PointerHeld();
    last = in.PointerPosition();
    f.playerX.push_back(s.FindObjectOfType<game::PlayerMovement>()->GetEntity().Position().x);
  }
  return f;
}
}  // namespace

TEST(BotPace, TheThumbIsSlowerAndTheReactionLaterThanTheBotAtItsBest) {
  const Finger best = Follow({}, 12);
  const Finger paced = Follow({.reaction = 0.25, .thumbSpeed = 1.2}, 12);
  ASSERT_GE(best.firstMove, 0);
  ASSERT_GE(paced.firstMove, 0);
  EXPECT_GT(best.fastest, 1.2f * kDt * 1.5f);  // the cap below bites
  EXPECT_LE(paced.fastest, 1.2f * kDt + 1e-4f);
  EXPECT_GE(paced.firstMove, best.firstMove + 0.25 - 1e-6);
}

TEST(BotPace, MisjudgmentsAreTheSeedsAndNoneWithoutAnAimError) {
  auto limits = [](double aimError, uint64_t seed) {
    return game::BotLimits{.reaction = 0.25, .thumbSpeed = 2, .aimError = aimError, .seed = seed};
  };
  EXPECT_EQ(Follow(limits(0, 1), 8).playerX, Follow(limits(0, 2), 8).playerX);
  EXPECT_EQ(Follow(limits(0.5, 3), 8).playerX, Follow(limits(0.5, 3), 8).playerX);
  EXPECT_NE(Follow(limits(0.5, 1), 8).playerX, Follow(limits(0.5, 2), 8).playerX);
}
