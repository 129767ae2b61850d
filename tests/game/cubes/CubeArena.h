#pragma once
// A small number-cube arena for the cube tests (tests/fixtures/cubes/arena.json): two number
// cubes ("Cube" showing 8, "Other" showing 16) under the enemy counter (start value 2), a
// power-up cube under the power-up applier, a launch point at (0, 1, 6), the floor, the failure
// line at z = -4, the player with a plank, a ball controller, a hidden thrower and the
// tap-to-start overlay. The counter's entity comes before the hub in the file, so that a teardown
// destroys the cubes while the hub still stands. The arena is started as a player starts a level,
// with a tap on the overlay after the first frame; throw delays count from that tap, and every
// cube waits 100 s unless a test sets its `throwDelay` before. Time runs in binary fractions of a
// second so that game time adds up exactly.

#include <gtest/gtest.h>

#include <string>

#include "cubes/Enemy2048.h"
#include "cubes/PowerUp2048.h"
#include "cubes/PowerUpController.h"
#include "enemies/EnemyController.h"
#include "platform/core/Engine.h"
#include "player/Ball2048.h"
#include "support/TestEngine.h"

namespace cube_tests {

inline const std::string kCubeLevels = std::string(RICOCHET_FIXTURES_DIR) + "/cubes";

class CubeArena {
 public:
  static constexpr float kDt = 1.f / 64.f;

  /// Loads the arena (or `fixture`, a scene of tests/fixtures/cubes that extends it) and taps to
  /// start it; `setUp` runs before the first frame (to set delays and numbers). The tap's frame
  /// is the last one run; with `tap` false the arena is left waiting at the overlay after its
  /// first frame.
  template <typename F>
  explicit CubeArena(F setUp, bool tap = true, const std::string& fixture = "arena.json") {
    s = &g.Load(fixture);
    setUp(*this);
    g.Run(1, kDt);
    if (tap) Tap();
  }
  CubeArena() : CubeArena([](CubeArena&) {}) {}

  /// A tap on the tap-to-start overlay, in one frame; the pointer is lifted in the next.
  void Tap() {
    g.E().GetInput().QueueDown({540, 400});
    g.Run(1, kDt);
    g.E().GetInput().QueueUp();
  }

  /// Runs frames of kDt until `done` holds (at most 20 s); fails the test when it never does.
  template <typename F>
  void RunUntil(F done) {
    for (int i = 0; i < static_cast<int>(20 / kDt) && !done(); ++i) g.Run(1, kDt);
    EXPECT_TRUE(done()) << "still waiting after 20 s";
  }
  /// Runs `seconds` of frames of kDt.
  void Run(float seconds) { g.Run(static_cast<int>(seconds / kDt + 0.5f), kDt); }

  engine::Entity& Enemies() const { return *s->Find("Enemies"); }
  game::EnemyController& Counter() const {
    return *Enemies().GetComponent<game::EnemyController>();
  }
  game::Enemy2048& Cube(const char* name = "Cube") const {
    return *Enemies().FindChild(name)->GetComponent<game::Enemy2048>();
  }
  game::PowerUp2048& PowerUp() const {
    return *s->Find("PowerUps")->FindChild("PowerUp")->GetComponent<game::PowerUp2048>();
  }
  game::PowerUpController& Applier() const {
    return *s->Find("PowerUps")->GetComponent<game::PowerUpController>();
  }

  /// An inactive entity tagged `tag`.
  engine::Entity* Other(const std::string& tag) {
    engine::Entity* e = s->CreateEntity(tag);
    e->SetTag(tag);
    e->SetActive(false);
    return e;
  }
  /// An inactive entity tagged "Ball" with a number-cube ball of `force`.
  engine::Entity* Ball(int force = 2) {
    engine::Entity* e = Other("Ball");
    e->AddComponent<game::Ball2048>()->force = force;
    return e;
  }
  static engine::Collision Contact(engine::Entity* other) {
    engine::Collision c;
    c.other = other;
    c.contacts.push_back({{0, 0, 0}, {0, 0, 1}, 0});
    return c;
  }
  static engine::TriggerEvent Trigger(engine::Entity* other) {
    engine::TriggerEvent t;
    t.other = other;
    return t;
  }
  engine::Entity* Line() const { return s->Find("CrossLine"); }

  /// Number of hub raises of `event` so far.
  int Raises(const std::string& event) const { return Lines("raise", "\"" + event + "\""); }
  /// Number of trace lines of `type` that contain `text`.
  int Lines(const std::string& type, const std::string& text) const {
    int n = 0;
    for (const std::string& l : g.TraceLines(type)) n += l.find(text) != std::string::npos;
    return n;
  }
  /// Active entities named `name`.
  int Count(const std::string& name) const {
    int n = 0;
    s->ForEachActive([&](engine::Entity* e) { n += e->Name() == name; });
    return n;
  }

  testing_support::TestGame g{kCubeLevels};
  engine::Scene* s = nullptr;
};

}  // namespace cube_tests
