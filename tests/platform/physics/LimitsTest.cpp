// The physics' limits: a scene file with more colliders, or more bodies piled on one another,
// than the world takes is refused at load with one line; bodies that come together at run time
// past the pair limit pass through each other after one log line.

#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestScene.h"
#include "platform/core/Engine.h"
#include "support/TempDir.h"

namespace {

using engine::PhysicsWorld;

// The most bodies that can lie at one spot: every two of them make a pair.
constexpr size_t kMostPiled = [] {
  size_t n = 1;
  while ((n + 1) * n / 2 <= PhysicsWorld::kMaxContactPairs) ++n;
  return n;
}();

// A scene of `count` entities made by `entity(i)`.
template <typename F>
std::string Scene(size_t count, F entity) {
  std::string s = R"({"entities": [)";
  for (size_t i = 0; i < count; ++i) s += (i ? "," : "") + entity(i);
  return s + "]}";
}

std::string StaticBox(size_t i, bool apart) {
  return R"({"name": "Box", "position": [)" + std::to_string(apart ? 2 * i : 0) +
         R"(, 0, 0], "components": [{"type": "BoxCollider"}]})";
}

std::string Body(const std::string& colliders) {
  return R"({"name": "Ball", "components": [{"type": "Rigidbody", "useGravity": false},)" +
         colliders + "]}";
}

}  // namespace

TEST(PhysicsLimits, ScenesUpToTheLimitsLoadAndBeyondThemAreRefused) {
  const std::string sphere = R"({"type": "SphereCollider"})";
  std::string compound;  // one body of many colliders at one spot: parts of it never pair
  for (size_t i = 0; i < 2 * kMostPiled; ++i) compound += (i ? "," : "") + sphere;
  struct Case {
    const char* name;
    std::string scene;
    std::string error;  // after the file's path; "" when the scene loads
  };
  const Case cases[] = {
      {"as many colliders as a scene holds",
       Scene(PhysicsWorld::kMaxColliders, [](size_t i) { return StaticBox(i, true); }), ""},
      {"one collider more",
       Scene(PhysicsWorld::kMaxColliders + 1, [](size_t i) { return StaticBox(i, true); }),
       ": " + std::to_string(PhysicsWorld::kMaxColliders + 1) +
           " colliders, the most a scene holds is " + std::to_string(PhysicsWorld::kMaxColliders)},
      {"static colliders piled at one spot never meet",
       Scene(PhysicsWorld::kMaxColliders, [](size_t i) { return StaticBox(i, false); }), ""},
      {"as many bodies at one spot as the pairs allow",
       Scene(kMostPiled, [&](size_t) { return Body(sphere); }), ""},
      {"one body more at that spot", Scene(kMostPiled + 1, [&](size_t) { return Body(sphere); }),
       ": more than " + std::to_string(PhysicsWorld::kMaxContactPairs) +
           " pairs of colliders overlap where they are placed"},
      {"a body of many colliders", Body(compound).insert(0, R"({"entities": [)") + "]}", ""},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine e({.levelsDir = dir.Dir(), .storePath = ":memory:", .echoLog = false});
    const std::string path = dir.Write("scene.json", c.scene);
    const std::string error = e.LoadScenePath(path);
    if (c.error.empty())
      EXPECT_EQ(error, "");
    else
      EXPECT_EQ(error.rfind(path + c.error, 0), 0u) << error;
    if (c.error.empty()) {
      ASSERT_NE(e.ActiveScene(), nullptr);
      e.Frame(engine::Engine::kFixedDeltaTime);
    }
  }
}

class PhysicsLimitsAtRunTime : public physics_test::PhysicsScene {};

TEST_F(PhysicsLimitsAtRunTime, BodiesMeetingPastThePairLimitPassThroughAfterOneLine) {
  // More balls at one spot than the pairs allow, made in code where no loader looks.
  for (size_t i = 0; i < kMostPiled + 20; ++i) Ball("Ball", {0, 0, 0}, 0.5f);
  Step(1);
  EXPECT_LE(World().TouchingPairCount(), PhysicsWorld::kMaxContactPairs);
  Step(2);
  size_t lines = 0;
  for (const std::string& l : engine_->GetLog().Lines())
    lines += l.find("physics: " + std::to_string(PhysicsWorld::kMaxContactPairs) +
                    " pairs of colliders have overlapping bounds") == 0;
  EXPECT_EQ(lines, 1u) << "one line, not one per refused pair";
}
