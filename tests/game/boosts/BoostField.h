#pragma once
// A small stickman field for the boost tests (tests/fixtures/boosts/field.json): the hub, a
// player with its plank, a ball controller, the boost handler, the failure line at z -5.2, and
// the wave driver with one wave of two pickups ("Extra" at (-2, 0, 6), "Force" at (2, 0, 6)), a
// resting ball "Hover" (inactive) in Extra's fall, and two base enemies beside the wave: "Twin"
// with two colliders at (3, 0, 3) and "Far" at (-3, 0, 3). Time runs in binary fractions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boosts/Boost.h"
#include "boosts/BoostHandler.h"
#include "enemies/EnemyHandler.h"
#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

namespace boost_tests {

class BoostField {
 public:
  static constexpr float kDt = 1.f / 64.f;

  explicit BoostField(int delayTime = 3) : g(std::string(RICOCHET_FIXTURES_DIR) + "/boosts") {
    s = &g.Load("field.json");
    s->Find("Enemies")->GetComponent<game::EnemyHandler>()->delayTime = delayTime;
    g.Run(1, kDt);
  }

  /// The game start: the wave activates both pickups now; they start next frame.
  void Start() { game::GameEvents::gameEvents->GameStart(); }
  void Run(float seconds) { g.Run(static_cast<int>(seconds / kDt + 0.5f), kDt); }
  /// Runs frames until `done` holds (at most 20 s); fails the test when it never does.
  template <typename F>
  void RunUntil(F done) {
    for (int i = 0; i < static_cast<int>(20 / kDt) && !done(); ++i) g.Run(1, kDt);
    EXPECT_TRUE(done()) << "still waiting after 20 s";
  }

  engine::Entity* Child(const char* name) const { return s->Find("Enemies")->FindChild(name); }
  game::Boost& Pickup(const char* name) const { return *Child(name)->GetComponent<game::Boost>(); }
  game::BoostHandler& Handler() const {
    return *s->Find("Boosts")->GetComponent<game::BoostHandler>();
  }
  /// Raises the boost event as a pickup at `at` collected by nobody would.
  void Grant(game::BoostType type, engine::Vec3 at = {}) {
    engine::Entity* e = s->CreateEntity("Granted");
    e->SetPosition(at);
    game::GameEvents::gameEvents->CollisionBoost(type, e->Ref(), {});
  }

  /// Trace lines of `type` that contain `text`.
  std::vector<std::string> Lines(const std::string& type, const std::string& text) const {
    std::vector<std::string> out;
    for (const std::string& l : g.TraceLines(type))
      if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
  static double TimeOf(const std::string& line) {
    return std::stod(line.substr(line.find(':') + 1));
  }

  testing_support::TestGame g;
  engine::Scene* s = nullptr;
};

}  // namespace boost_tests
