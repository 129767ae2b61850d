// Ball controllers: counting and losing balls, the reset, the common speed and damage, the bar
// and its caption.

#include <gtest/gtest.h>

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "player/Ball2048Controller.h"
#include "player/BallController.h"
#include "player/BallStickman.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

const std::string kDir = std::string(RICOCHET_FIXTURES_DIR) + "/balls";
constexpr float kStep = 0.02f;

// Holds a loaded scene and its ball controller through the base type, so the same helpers serve
// both modes. Tests that need a mode's own fields cast down, and the cast must fit the scene they
// loaded.
struct Rig {
  TestGame g{kDir};
  engine::Scene* s = nullptr;
  game::BallControllerBase* c = nullptr;
  int spawned = 0;
  explicit Rig(const char* scene = "stickman.json") {
    s = &g.Load(scene);
    c = s->Find("BallController")->GetComponent<game::BallControllerBase>();
    g.Run(1, kStep);
  }
  // Each ball apart from the others, so that they do not touch.
  engine::Entity* Spawn() {
    // Balls land at x 0, 3, 6 and so on. Only balls made through this helper advance the number; a
    // replacement dropped by the controller does not.
    c->InstantiateBall({3.f * static_cast<float>(spawned++), 0.25f, 0});
    // The field refers to the newest ball, so it is read before anything can spawn another one.
    engine::Entity* e = c->instantietedBall.Get();
    // The ball starts and registers with the controller during this frame; without it the list of
    // balls would still lack the new one.
    g.Run(1, kStep);
    return e;
  }
  // Hands the contact straight to the controller, so the loss is handled before this returns and
  // no physics step is involved. The collision carries only the other entity and no contact
  // points.
  void Touch(engine::Entity* e) {
    engine::Collision hit;
    hit.other = e;
    c->OnContactBegin(hit);
  }
  // Counts tagged entities in the scene, which is separate from the controller's own ballCount.
  // Tests run a frame after a touch before they read this.
  size_t BallsInScene() { return s->FindAllWithTag("Ball").size(); }
  // Collects the texts of active entities named "Text" that carry a UIText, so an inactive caption
  // does not count.
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    s->ForEachActive([&](engine::Entity* e) {
      if (e->Name() == "Text")
        if (auto* t = e->GetComponent<engine::UIText>()) out.push_back(t->text);
    });
    return out;
  }
};

}  // namespace

TEST(BallController, LosingOneOfTwoBallsChangesOnlyTheCount) {
  Rig r;
  engine::Entity* a = r.Spawn();
  r.Spawn();
  auto* c = static_cast<game::BallController*>(r.c);
  // Values other than the starting 10 make a reset visible: had the loss of one ball reset the
  // controller, both would read 10 again below.
  c->startSpeed = 14;
  c->startForce = 15;
  ASSERT_EQ(c->ballCount, 2);
  ASSERT_EQ(c->balls.size(), 2u);
  r.Touch(a);
  r.g.Run(1, kStep);
  EXPECT_EQ(c->ballCount, 1);
  EXPECT_EQ(c->balls.size(), 1u) << "the lost ball unregistered itself";
  EXPECT_EQ(c->startSpeed, 14);
  EXPECT_EQ(c->startForce, 15);
  EXPECT_EQ(r.BallsInScene(), 1u);
  EXPECT_EQ(r.g.TraceLines("haptic").size(), 1u) << "the warning preset";
}

TEST(BallController, LosingTheLastBallResetsAndDropsANewOneFromAbove) {
  Rig r;
  engine::Entity* a = r.Spawn();
  auto* c = static_cast<game::BallController*>(r.c);
  // Speed, damage and bar are all moved off their starting values, so each of the three checks
  // below can tell a reset from no change.
  c->startSpeed = 14;
  c->startForce = 15;
  c->currentBarValue = 0.5f;
  r.Touch(a);
  // No frame runs between the touch and these checks: the reset and the replacement both happen
  // inside the contact handler.
  EXPECT_EQ(c->startSpeed, 10);
  EXPECT_EQ(c->startForce, 10);
  EXPECT_EQ(c->currentBarValue, 0);
  // The count falls from 1 to 0 and the replacement brings it back to 1, so it looks unchanged
  // although the ball is a new one.
  EXPECT_EQ(c->ballCount, 1);
  ASSERT_TRUE(c->instantietedBall);
  // The height is 10 above the 0.25 at which Spawn places its balls.
  EXPECT_EQ(c->instantietedBall->Position(), (engine::Vec3{0, 10.25f, 0}));
  EXPECT_TRUE(c->instantietedBallRB->UseGravity()) << "dropped in: it falls";
}

TEST(BallController, TwoBallsLostInOneStepAreEachCounted) {
  Rig r;
  engine::Entity* a = r.Spawn();
  engine::Entity* b = r.Spawn();
  auto* c = r.c;
  // No frame runs between the two touches, so the count must be right at once. It goes 2 to 1
  // without a spawn, then 1 to 0, which spawns the third ball and gives 1 again.
  r.Touch(a);
  EXPECT_EQ(c->ballCount, 1);
  EXPECT_EQ(r.g.TraceLines("spawn").size(), 2u) << "no replacement yet";
  r.Touch(b);
  EXPECT_EQ(c->ballCount, 1) << "the second loss brings the count to 0: reset and a new ball";
  EXPECT_EQ(r.g.TraceLines("spawn").size(), 3u);
  r.g.Run(1, kStep);
  EXPECT_EQ(r.BallsInScene(), 1u);
}

TEST(BallController, APlankHitSpeedsUpAndStrengthensEveryBallAndFillsTheBar) {
  Rig r;  // startForce 10, maxForce 20: the bar gains 0.5 per damage event
  engine::Entity* a = r.Spawn();
  engine::Entity* b = r.Spawn();
  auto* ba = a->GetComponent<game::BallStickman>();
  auto* bb = b->GetComponent<game::BallStickman>();
  // The balls get the same maximum as the controller, so that the second hit, 15 + 5 = 20, reaches
  // the limit on both sides together.
  ba->maxForce = bb->maxForce = 20;
  engine::Entity* plank = r.s->CreateEntity("Plank");
  plank->SetTag("Plank");
  engine::Collision hit;
  hit.other = plank;
  hit.contacts.push_back({{}, {0, 0, 1}, 0});
  ba->OnContactBegin(hit);
  // Only the first ball touched the plank. The second takes 10 + 2 = 12 and 10 + 5 = 15 through
  // the events which that hit raises.
  EXPECT_EQ(bb->startSpeed, 12) << "every ball takes the new speed";
  EXPECT_EQ(bb->startForce, 15) << "and the new damage";
  auto* c = static_cast<game::BallController*>(r.c);
  EXPECT_FLOAT_EQ(c->currentBarValue, 0.5f);
  EXPECT_TRUE(r.Captions().empty());
  ba->OnContactBegin(hit);  // damage reaches 20: all forced, bar full, caption once
  EXPECT_TRUE(ba->startWithIncreasedBallForce);
  EXPECT_TRUE(bb->startWithIncreasedBallForce);
  EXPECT_FLOAT_EQ(c->currentBarValue, 1.f);
  r.g.Run(1, kStep);
  EXPECT_EQ(r.Captions(), (std::vector<std::string>{"MAX DAMAGE"}));
  ba->OnContactBegin(hit);  // a forced ball raises the damage again: the bar grows, one caption
  r.g.Run(1, kStep);
  EXPECT_FLOAT_EQ(c->currentBarValue, 1.5f);
  EXPECT_EQ(r.Captions().size(), 1u);
  // After a reset the caption can come again.
  r.Touch(a);
  // Losing both balls brings the count to 0. That reset empties the bar and removes the caption.
  r.Touch(b);
  r.g.Run(1, kStep);
  EXPECT_TRUE(r.Captions().empty());
  EXPECT_EQ(c->currentBarValue, 0);
  // The bar gains its 0.5 per call, as with the hits above, so it takes the second call to fill it
  // again from 0.
  c->ChangeStartForce(20);
  c->ChangeStartForce(20);
  r.g.Run(1, kStep);
  EXPECT_EQ(r.Captions().size(), 1u);
}

TEST(BallController, SpeedAndDamageEventsReachTheBallsInPlayAfterOneInTheMiddleIsLost) {
  Rig r;
  engine::Entity* a = r.Spawn();
  engine::Entity* b = r.Spawn();
  engine::Entity* d = r.Spawn();
  r.Touch(b);  // the middle one of three is lost and unregisters
  r.g.Run(1, kStep);
  engine::Entity* e = r.Spawn();  // a ball registered after the loss
  auto* c = static_cast<game::BallController*>(r.c);
  // Comparing the whole list checks three things: the lost ball left no entry, the others kept
  // their order, and the newcomer went to the end.
  ASSERT_EQ(c->balls, (std::vector<engine::EntityRef>{a->Ref(), d->Ref(), e->Ref()}));
  // The events are raised by hand, so no ball can have these values from a plank hit of its own;
  // each must have received them from the event.
  game::GameEvents::gameEvents->BallIncreaseSpeed(13);
  game::GameEvents::gameEvents->BallIncreaseForce(15);
  for (engine::Entity* ball : {a, d, e}) {
    auto* s = ball->GetComponent<game::BallStickman>();
    EXPECT_EQ(s->startSpeed, 13) << ball->Serial();
    EXPECT_EQ(s->startForce, 15) << ball->Serial();
  }
  // A damage event at the maximum forces every ball in play.
  game::GameEvents::gameEvents->BallIncreaseForce(c->maxForce);
  for (engine::Entity* ball : {a, d, e})
    EXPECT_TRUE(ball->GetComponent<game::BallStickman>()->startWithIncreasedBallForce)
        << ball->Serial();
}

TEST(BallController, EventsWithNoBallRegisteredStillUpdateTheController) {
  Rig r;
  auto* c = static_cast<game::BallController*>(r.c);
  game::GameEvents::gameEvents->BallIncreaseSpeed(13);
  game::GameEvents::gameEvents->BallIncreaseForce(15);
  EXPECT_EQ(c->startSpeed, 13);
  EXPECT_EQ(c->startForce, 15);
  EXPECT_FLOAT_EQ(c->currentBarValue, 0.5f);
  // The controller's value changes at once, while the image gets 30 frames of 0.02 s, or 0.6 s, to
  // show it.
  r.g.Run(30, kStep);
  EXPECT_FLOAT_EQ(r.s->Find("Fill")->GetComponent<engine::UIImage>()->fillAmount, 0.5f);
}

TEST(BallController, AfterTheWinTheZoneDestroysWhateverTouchesIt) {
  Rig r;
  engine::Entity* a = r.Spawn();
  game::GameEvents::gameEvents->LevelSuccess();
  // This entity has no "Ball" tag, so its removal shows that the zone does not look at the tag
  // once the level is won.
  engine::Entity* other = r.s->CreateEntity("Stray");
  r.Touch(a);
  r.Touch(other);
  r.g.Run(1, kStep);
  EXPECT_EQ(r.BallsInScene(), 0u);
  EXPECT_EQ(r.s->Find("Stray"), nullptr);
  // One ball was spawned, and the count stays at 1 although that ball is gone.
  EXPECT_EQ(r.c->ballCount, 1) << "not counted, no replacement";
}

TEST(Ball2048Controller, EverySpeedEventAtAFullBarAddsACaptionAndTheResetRemovesTheNewest) {
  Rig r("2048.json");  // startSpeed 10, maxSpeed 20: 0.1 per speed event
  engine::Entity* a = r.Spawn();
  auto* c = static_cast<game::Ball2048Controller*>(r.c);
  // Events one to nine bring the bar to about 0.9, below the threshold. The tenth, eleventh and
  // twelfth each find it at 0.98 or more and add a caption, three in all. The margin below 1
  // matters because ten float additions of 0.1 need not give exactly 1.
  for (int i = 1; i <= 12; ++i) game::GameEvents::gameEvents->BallIncreaseSpeed(10.f + i);
  r.g.Run(1, kStep);
  EXPECT_EQ(r.Captions().size(), 3u) << "one per event from the tenth on (0.98 and above)";
  r.Touch(a);  // the last ball: reset
  r.g.Run(1, kStep);
  EXPECT_EQ(r.Captions().size(), 2u) << "only the newest caption goes";
  EXPECT_EQ(c->currentBarValue, 0);
  EXPECT_EQ(c->startSpeed, 10);
  EXPECT_TRUE(r.g.TraceLines("haptic").empty()) << "no haptics in the number-cube mode";
  game::GameEvents::gameEvents->LevelSuccess();
  // This is the replacement which the reset dropped, now the only ball. Touching it would cause
  // another reset if the zone still worked.
  engine::Entity* b = c->instantietedBall.Get();
  r.Touch(b);
  r.g.Run(1, kStep);
  EXPECT_EQ(r.BallsInScene(), 1u) << "after the win the zone is off";
}
