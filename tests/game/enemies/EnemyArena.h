#pragma once
// A small stickman arena for the enemy tests (tests/fixtures/enemies/arena.json): a hub, a camera,
// the wave driver with one wave of two walkers ("Walker" at (0, 0, 6), "Other" at (3, 0, 6)), a
// base-class enemy kept out of the waves, and the bar template in the UI. Time runs in binary
// fractions of a second so that game time adds up exactly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyController.h"
#include "enemies/EnemyHandler.h"
#include "enemies/EnemySimple.h"
#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "player/BallStickman.h"
#include "support/TestEngine.h"

namespace enemy_tests {

class EnemyArena {
 public:
  static constexpr float kDt = 1.f / 64.f;

  explicit EnemyArena(int delayTime = 3, const std::string& fixture = "enemies/arena.json") {
    s = &g.Load(fixture);
    Handler().delayTime = delayTime;
    g.Run(1, kDt);
  }

  /// Raises the game start: the wave puts both walkers into battle now; they start next frame.
  void Start() { game::GameEvents::gameEvents->GameStart(); }
  /// Runs frames of kDt until `done` holds (at most 20 s); fails the test when it never does.
  template <typename F>
  void RunUntil(F done) {
    for (int i = 0; i < static_cast<int>(20 / kDt) && !done(); ++i) g.Run(1, kDt);
    EXPECT_TRUE(done()) << "still waiting after 20 s";
  }
  /// Runs `seconds` of frames of kDt.
  void Run(float seconds) { g.Run(static_cast<int>(seconds / kDt + 0.5f), kDt); }

  engine::Entity& Enemies() const { return *s->Find("Enemies"); }
  game::EnemyHandler& Handler() const { return *Enemies().GetComponent<game::EnemyHandler>(); }
  game::EnemyController& Controller() const {
    return *Enemies().GetComponent<game::EnemyController>();
  }
  game::EnemySimple& Walker(const char* name = "Walker") const {
    return Kind<game::EnemySimple>(name);
  }
  /// The enemy component of type T on the child `name` of the wave driver.
  template <typename T>
  T& Kind(const char* name) const {
    engine::Entity* e = Enemies().FindChild(name);
    EXPECT_NE(e, nullptr) << name;
    return *e->GetComponent<T>();
  }
  /// Seconds of game time since the game start.
  double Since(double start) { return g.E().Time() - start; }

  /// An inactive entity tagged `tag`; with a force it carries a stickman ball of that force.
  engine::Entity* Other(const std::string& tag, int force = 0) {
    engine::Entity* e = s->CreateEntity(tag);
    e->SetTag(tag);
    e->SetActive(false);
    if (force) e->AddComponent<game::BallStickman>()->startForce = force;
    return e;
  }
  static engine::Collision Contact(engine::Entity* other) {
    engine::Collision c;
    c.other = other;
    c.contacts.push_back({{0, 0, 0}, {0, 0, 1}, 0});
    return c;
  }
  /// A ball of `force` hits `enemy`, as the physics reports it.
  void Hit(game::Enemy& enemy, int force) { enemy.OnContactBegin(Contact(Other("Ball", force))); }

  /// Number of hub raises of `event` so far.
  int Raises(const std::string& event) const {
    int n = 0;
    for (const std::string& l : g.TraceLines("raise"))
      n += l.find("\"event\":\"" + event + "\"") != std::string::npos;
    return n;
  }
  /// Number of trace lines of `type` that contain `text`.
  int Lines(const std::string& type, const std::string& text) const {
    int n = 0;
    for (const std::string& l : g.TraceLines(type)) n += l.find(text) != std::string::npos;
    return n;
  }

  /// Game times of the trace lines of `type` that contain `text`.
  std::vector<double> Times(const std::string& type, const std::string& text) const {
    std::vector<double> out;
    for (const std::string& l : g.TraceLines(type))
      if (l.find(text) != std::string::npos) out.push_back(std::stod(l.substr(l.find(":") + 1)));
    return out;
  }

  testing_support::TestGame g;
  engine::Scene* s = nullptr;
};

}  // namespace enemy_tests
