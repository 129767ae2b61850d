// Player movement: drags in screen fractions, the clamp rectangle, easing and the blend values.

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "player/PlayerMovement.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

// Builds a player from code in an empty scene, with round settings, so that each expected position
// and blend value can be worked out by hand.
struct Rig {
  TestGame g;
  game::PlayerMovement* pm = nullptr;
  engine::Animator* anim = nullptr;
  // On this screen 50 pixels across, or 100 down, are 0.05 of the side.
  explicit Rig(int w = 1000, int h = 2000) {
    engine::Scene& s = g.Load("empty.json");
    g.E().GetInput().SetScreenSize(w, h);
    engine::Entity* player = s.CreateEntity("Player");
    anim = player->AddComponent<engine::Animator>();
    pm = player->AddComponent<game::PlayerMovement>();
    // A drag is turned into units as screen fraction times this value: 0.05 of the width gives 0.5
    // units.
    pm->sensitivity = 10;
    pm->xMax = 2;
    pm->zMin = -1;
    pm->zMax = 1;
    pm->speed = 30;                 // at 1/60 s: half of the way per frame
    pm->animationAcceleration = 6;  // at 1/60 s: a tenth of the way per frame
    pm->playerAnimator = anim;
    g.Run(1);
  }
  engine::Vec3 Pos() { return pm->GetEntity().Position(); }
  void Frame(float dt = 1.f / 60.f) { g.E().Frame(dt); }
  engine::Input& In() { return g.E().GetInput(); }
};

}  // namespace

TEST(PlayerMovement, ThePressFrameHasNoTravelButEasesAndSendsTheBlends) {
  Rig r;
  // Both blends start away from 0 so that the easing shows: a tenth of the way to 0 takes 0.5 to
  // 0.45.
  r.pm->xVelocity = 0.5f;
  r.pm->zVelocity = -0.5f;
  r.In().QueueDown({300, 700});
  r.Frame();
  EXPECT_EQ(r.Pos(), (engine::Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(r.pm->xVelocity, 0.45f);
  EXPECT_FLOAT_EQ(r.pm->zVelocity, -0.45f);
  EXPECT_FLOAT_EQ(r.anim->GetFloat("X"), 0.45f);
  EXPECT_FLOAT_EQ(r.anim->GetFloat("Z"), -0.45f);
}

TEST(PlayerMovement, HorizontalDragMovesAlongXAndEasesTheForwardBlendToZero) {
  Rig r;
  r.pm->zVelocity = 1;
  r.In().QueueDown({500, 1000});
  r.Frame();
  r.In().QueueMove({550, 1000});  // 0.05 of the width: target 0.5 units right
  r.Frame();
  EXPECT_NEAR(r.Pos().x, 0.25f, 1e-6) << "half of the way this frame; the rest is dropped";
  EXPECT_EQ(r.Pos().z, 0.f);
  // The sideways blend heads for +1 while the drag goes right: a tenth of the way from 0 is 0.1.
  EXPECT_NEAR(r.pm->xVelocity, 0.1f, 1e-6);
  // The press frame and the drag frame each keep nine tenths: 1 × 0.9 × 0.9 = 0.81.
  EXPECT_NEAR(r.pm->zVelocity, 0.81f, 1e-6) << "eased towards 0 in both held frames";
  r.Frame();  // held still: target is the current position
  EXPECT_NEAR(r.Pos().x, 0.25f, 1e-6);
}

TEST(PlayerMovement, DraggingOutwardAtABoundEasesTheBlendTwice) {
  Rig r;
  // This is the corner of the allowed rectangle, at xMax and zMax, so any outward travel is
  // clamped away completely.
  r.pm->GetEntity().SetPosition({2, 0, 1});
  r.In().QueueDown({500, 1000});
  r.Frame();
  // The press frame has eased the blends already, so they are set to 0 here to give the next frame
  // a known start.
  r.pm->xVelocity = 0;
  r.pm->zVelocity = 0;
  r.In().QueueMove({600, 1200});
  r.Frame();
  EXPECT_EQ(r.Pos(), (engine::Vec3{2, 0, 1}));
  // The first easing takes 0 to 0.1, the second takes a tenth of that away again and leaves 0.09.
  EXPECT_NEAR(r.pm->xVelocity, 0.09f, 1e-6) << "towards +1, then towards 0";
  EXPECT_NEAR(r.pm->zVelocity, 0.09f, 1e-6);
}

TEST(PlayerMovement, AHugeFrameTimeLandsOnTheClampedTarget) {
  Rig r;
  r.In().QueueDown({500, 1000});
  r.Frame();
  r.In().QueueMove({1000, 1000});  // target x = 5, clamped to 2
  // At 0.3 s the factors are 30 × 0.3 = 9 for the position and 6 × 0.3 = 1.8 for the blends.
  // Without the limit of 1 both would overshoot their goals.
  r.Frame(0.3f);
  EXPECT_NEAR(r.Pos().x, 2.f, 1e-6);
  EXPECT_FLOAT_EQ(r.pm->xVelocity, 0.f) << "set to +1, then straight to 0 at the bound";
  r.In().QueueMove({1000, 1100});
  r.Frame(0.3f);
  // The move is 100 of 2000 pixels, so 0.05 × 10 = 0.5 units, which is inside zMax; the forward
  // blend therefore keeps its 1.
  EXPECT_NEAR(r.Pos().z, 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(r.pm->zVelocity, 1.f) << "the factor clamps at 1: the goal itself";
}

TEST(PlayerMovement, ZMinWinsOverZMax) {
  Rig r;
  // With the bounds crossed, the order of the clamps decides: the lower bound has the last word,
  // so z ends at 2 and not at 1. The long frame brings the player there in one go.
  r.pm->zMin = 2;
  r.pm->zMax = 1;
  r.In().QueueDown({500, 1000});
  r.Frame(0.3f);
  EXPECT_NEAR(r.Pos().z, 2.f, 1e-6);
}

TEST(PlayerMovement, ANarrowedRangeAppliesOnlyWhileHeld) {
  Rig r;
  r.pm->GetEntity().SetPosition({2, 0, 0});
  r.pm->xMax = 1;
  r.Frame();
  EXPECT_EQ(r.Pos().x, 2.f) << "not held: stays beyond the new bound";
  r.In().QueueDown({500, 1000});
  r.Frame();
  // The clamped target is 1 although the pointer has not travelled, and half of the way from 2 to
  // 1 is 1.5.
  EXPECT_NEAR(r.Pos().x, 1.5f, 1e-6) << "held: eases back inside";
}

TEST(PlayerMovement, ReleaseSendsZeroAndEasesOnce) {
  Rig r;
  r.In().QueueDown({500, 1000});
  r.Frame();
  r.In().QueueMove({600, 1000});
  r.Frame();
  float x = r.pm->xVelocity;
  r.In().QueueUp();
  r.Frame();
  // The animator gets 0 at once, while the field is only eased. The two differ from here on, so
  // the next press continues from the field's value.
  EXPECT_FLOAT_EQ(r.anim->GetFloat("X"), 0.f);
  EXPECT_FLOAT_EQ(r.pm->xVelocity, x * 0.9f) << "keeps most of its value for the next press";
  r.Frame();
  EXPECT_FLOAT_EQ(r.pm->xVelocity, x * 0.9f) << "pointer up: nothing happens";
}

TEST(PlayerMovement, TheSameDragInScreenFractionsMovesTheSameOnAnyScreen) {
  float moved[2];
  int i = 0;
  // The two screens differ in size and in aspect ratio, so a drag scaled by pixels, or by one side
  // for both axes, would give different sums.
  for (auto [w, h] : {std::pair{1000, 2000}, std::pair{540, 960}}) {
    Rig r(w, h);
    r.In().QueueDown({0.5f * w, 0.5f * h});
    r.Frame();
    r.In().QueueMove({0.55f * w, 0.55f * h});
    r.Frame();
    // Each axis has a target of 0.5 and covers half of it, 0.25, so the sum is about 0.5 on both
    // screens.
    moved[i++] = r.Pos().x + r.Pos().z;
  }
  EXPECT_NEAR(moved[0], moved[1], 1e-5);
}
