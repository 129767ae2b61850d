// Particle effects and trails: what they emit and record, on game time, and reproducibly.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"
#include "support/TestEngine.h"

using engine::Color;
using engine::ParticleEffect;
using engine::Trail;
using engine::Vec3;
using testing_support::TestGame;

namespace {

// Runs particle effects and trails inside a small test game and checks the particles and points
// they hold after a known number of frames. A frame lasts a sixtieth of a second of game time, so
// frame counts stand for exact ages. The fixture's effects start silent, with no automatic start
// and no burst, and a test sets its own values before calling Play. The determinism test builds
// separate games instead, so that no state carries over between its runs.
class Effects : public ::testing::Test {
 protected:
  void SetUp() override { scene_ = &game_.Load("empty.json"); }
  ParticleEffect* NewEffect() {
    engine::Entity* e = scene_->CreateEntity("Effect");
    e->SetPosition({1, 2, 3});
    auto* p = e->AddComponent<ParticleEffect>();
    p->playOnStart = false;
    p->burst = 0;
    return p;
  }
  TestGame game_;
  engine::Scene* scene_ = nullptr;
};

}  // namespace

TEST_F(Effects, BurstTakesTheStartColourTimesThePalette) {
  ParticleEffect* p = NewEffect();
  p->burst = 40;
  p->lifetime = {0.5f, 0.5f};
  p->duration = 0.2f;
  p->startColor = {1, 1, 1, 0.5f};
  const std::vector<Color> palette = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  p->palette = palette;
  p->Play();
  ASSERT_EQ(p->Particles().size(), 40u);
  int reds = 0, blues = 0;
  for (const ParticleEffect::Particle& q : p->Particles()) {
    EXPECT_EQ(q.position, (Vec3{1, 2, 3})) << "radius 0: all start at the entity";
    // White at half alpha times a palette entry gives that entry at half alpha: {1, 1, 1, 0.5} *
    // {1, 0, 0, 1} = {1, 0, 0, 0.5}.
    if (q.color == Color{1, 0, 0, 0.5f}) ++reds;
    if (q.color == Color{0, 0, 1, 0.5f}) ++blues;
  }
  // A particle of neither colour would make the sum fall short of 40, so mixtures of palette
  // entries are ruled out too.
  EXPECT_EQ(reds + blues, 40);
  EXPECT_GT(reds, 5);
  EXPECT_GT(blues, 5);
  // They live half a second: gone in the first frame past it, and the effect is done.
  game_.Run(29);
  EXPECT_EQ(p->Particles().size(), 40u);
  EXPECT_LT(p->ColorOf(p->Particles()[0]).a, 0.05f) << "faded out near the end of its life";
  game_.Run(2);
  EXPECT_TRUE(p->Particles().empty());
  EXPECT_FALSE(p->IsAlive());
}

TEST_F(Effects, RateEmitsOnlyDuringTheDuration) {
  ParticleEffect* p = NewEffect();
  p->rate = 120;
  p->duration = 0.5f;
  // Longer than the test runs, so no particle expires and the count equals what was emitted.
  p->lifetime = {10, 10};
  p->Play();
  game_.Run(60);
  // 120 per second for 0.5 s makes 60, although the game ran for a full second.
  EXPECT_NEAR(static_cast<double>(p->Particles().size()), 60.0, 1.0);
  EXPECT_FALSE(p->IsPlaying());
  p->maxParticles = 70;
  p->burst = 30;
  // Playing again keeps the particles already there: about 60 plus a burst of 30 would be 90,
  // which the limit cuts to 70.
  p->Play();
  EXPECT_EQ(p->Particles().size(), 70u) << "capped";
  p->Clear();
  EXPECT_TRUE(p->Particles().empty());
}

TEST_F(Effects, ParticlesMoveAndFallOnGameTime) {
  ParticleEffect* p = NewEffect();
  p->burst = 10;
  p->speed = {2, 2};
  p->gravity = 10;
  p->lifetime = {5, 5};
  p->Play();
  game_.Run(30);  // half a second
  for (const ParticleEffect::Particle& q : p->Particles()) {
    // Gravity 10 over half a second adds -5 to the vertical speed. Adding 5 back leaves the
    // starting velocity, whose length must be 2 in whatever direction the particle flew.
    EXPECT_NEAR(q.age, 0.5f, 1e-4f);
    // Speed 2 outwards from (1, 2, 3), gravity pulling down: y lower than without it.
    EXPECT_NEAR(std::hypot(q.velocity.x, q.velocity.z, q.velocity.y + 5.f), 2.f, 0.05f);
  }
}

TEST(EffectsDeterminism, SameRunSameParticlesAndTheGameRandomIsUntouched) {
  auto run = [](bool withEffect) {
    TestGame game;
    engine::Scene& scene = game.Load("empty.json");
    std::vector<Vec3> positions;
    if (withEffect) {
      auto* p = scene.CreateEntity("Effect")->AddComponent<ParticleEffect>();
      p->burst = 20;
      game.Run(10);
      for (const auto& q : p->Particles()) positions.push_back(q.position);
    }
    // Drawn after the frames have run: had the effect taken numbers from the game's generator,
    // this value would differ from the run without an effect.
    return std::make_pair(positions, game.E().GetRandom().Value());
  };
  auto a = run(true), b = run(true), none = run(false);
  // Without this check, two empty lists would also compare equal.
  EXPECT_EQ(a.first.size(), 20u);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, none.second);
}

TEST_F(Effects, TrailRecordsThePathAndForgetsOldPoints) {
  engine::Entity* e = scene_->CreateEntity("Ball");
  Trail* t = e->AddComponent<Trail>();
  t->time = 0.5f;
  // One frame moves the ball 0.05, too little for a point; two move it 0.1, which is enough.
  // Staying below 0.1 keeps rounding from skipping a point.
  t->minVertexDistance = 0.09f;
  for (int i = 0; i < 60; ++i) {
    e->SetPosition({static_cast<float>(i) * 0.05f, 0, 0});  // 3 units per second
    game_.Run(1);
  }
  // A point every other frame (0.1 apart), the ones older than half a second gone.
  ASSERT_FALSE(t->Points().empty());
  const double now = game_.E().Time();
  for (size_t i = 0; i < t->Points().size(); ++i) {
    EXPECT_LT(now - t->Points()[i].time, 0.5);
    if (i > 0) {
      EXPECT_GE(t->Points()[i].position.x - t->Points()[i - 1].position.x, 0.09f);
    }
  }
  // Half a second is 30 frames, and one point for every two frames makes 15.
  EXPECT_NEAR(static_cast<double>(t->Points().size()), 15.0, 1.0);
  t->emitting = false;
  // 31 frames are just over half a second, so even the newest point has expired.
  game_.Run(31);
  EXPECT_TRUE(t->Points().empty());
  t->emitting = true;
  game_.Run(1);
  EXPECT_EQ(t->Points().size(), 1u);
  e->SetActive(false);
  e->SetActive(true);
  EXPECT_TRUE(t->Points().empty()) << "reactivation starts a new trail";
}
