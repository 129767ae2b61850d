// A collider given a size of 0 or less, from code as from level data, is reported by the world
// with one log line, whatever its kind, and works again once its size is above 0.

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "platform/physics/PhysicsTestScene.h"

namespace {

using engine::Vec3;
using physics_test::PhysicsScene;

struct SizeCase {
  const char* name;
  std::function<void(engine::Entity&)> badSize;   // adds the collider with its size
  std::function<void(engine::Entity&)> goodSize;  // then mends it
  // Compared with a whole log line, so it must hold the entity's name as the test gives it, 'Odd'.
  const char* warning;                            // "" when the size is fine
};
// gtest finds this by its name and the argument's type, and prints the case's name rather than its
// bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.name;
}

// Dereferences without a check, so the entity must already have a T: badSize has to run before
// goodSize.
template <typename T>
T& Collider(engine::Entity& e) {
  return *e.GetComponent<T>();
}

const SizeCase kCases[] = {
    {"a box with an edge of 0",
     [](engine::Entity& e) {
       e.AddComponent<engine::BoxCollider>()->SetSize({1, 0, 1});
     },
     [](engine::Entity& e) {
       Collider<engine::BoxCollider>(e).SetSize({1, 1, 1});
     },
     "physics: 'Odd' BoxCollider: its size must be above 0"},
    {"a box with negative edges, which count as positive",
     [](engine::Entity& e) {
       // Only the box is tested with negative values that are accepted; a sphere of radius -1 is
       // reported. With nothing to mend, the goodSize of this case is empty.
       e.AddComponent<engine::BoxCollider>()->SetSize({-1, -1, -1});
     },
     [](engine::Entity&) {}, ""},
    {"a sphere of radius 0",
     [](engine::Entity& e) { e.AddComponent<engine::SphereCollider>()->SetRadius(0); },
     [](engine::Entity& e) { Collider<engine::SphereCollider>(e).SetRadius(0.5f); },
     "physics: 'Odd' SphereCollider: its size must be above 0"},
    {"a sphere of negative radius",
     [](engine::Entity& e) { e.AddComponent<engine::SphereCollider>()->SetRadius(-1); },
     [](engine::Entity& e) { Collider<engine::SphereCollider>(e).SetRadius(0.5f); },
     "physics: 'Odd' SphereCollider: its size must be above 0"},
    {"a capsule of radius 0",
     [](engine::Entity& e) { e.AddComponent<engine::CapsuleCollider>()->SetRadius(0); },
     [](engine::Entity& e) { Collider<engine::CapsuleCollider>(e).SetRadius(0.5f); },
     "physics: 'Odd' CapsuleCollider: its size must be above 0"},
};

class ColliderSize : public PhysicsScene, public ::testing::WithParamInterface<SizeCase> {
 protected:
  // Counts lines equal to the whole text, so a message with another name or kind does not count.
  int LinesLike(const std::string& text) {
    const auto& lines = engine_->GetLog().Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }
  // Counts by the shared part of the message, whatever the entity or kind, so an unexpected
  // warning shows up too.
  int SizeLines() {
    int n = 0;
    for (const std::string& l : engine_->GetLog().Lines())
      n += l.find("its size must be above 0") != std::string::npos;
    return n;
  }
  // Looks only within 0.1 of the origin, where the test places its entity.
  bool Found() { return !World().OverlapSphere({0, 0, 0}, 0.1f).empty(); }
};

TEST_P(ColliderSize, IsReportedOnceAndWorksWhenMended) {
  const SizeCase& c = GetParam();
  engine::Entity* e = Make("Odd", {0, 0, 0});
  // Kinematic, so that gravity does not carry it away from the origin before the query.
  e->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  c.badSize(*e);
  // Several steps, so that a warning repeated in every step would be counted 3 times instead of
  // once.
  Step(3);
  // Tests the first character: an empty warning starts with the terminating zero and takes the
  // else branch.
  if (*c.warning) {
    EXPECT_EQ(LinesLike(c.warning), 1) << "once, not every step";
  } else {
    EXPECT_EQ(SizeLines(), 0);
  }
  c.goodSize(*e);
  Step(2);
  EXPECT_TRUE(Found()) << "a query finds it at its place";
  // The log is never cleared, so the 1 is the line from before the mending; a second one would
  // make it 2.
  EXPECT_EQ(SizeLines(), *c.warning ? 1 : 0) << "nothing more once its size is above 0";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ColliderSize, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           // gtest takes only letters, digits and underscores here, so "a sphere
                           // of radius 0" becomes "a_sphere_of_radius_0". Names must stay distinct
                           // after this change.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
