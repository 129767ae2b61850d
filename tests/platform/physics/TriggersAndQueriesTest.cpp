// Trigger volumes, sphere overlap queries, layers and the "physics" settings of scene files.

#include <algorithm>
#include <fstream>
#include <ostream>

#include "platform/physics/PhysicsTestScene.h"
#include "support/TempDir.h"

namespace {

using engine::Vec3;
using physics_test::LoggedEvent;
using physics_test::PhysicsScene;

// Something crossing a static trigger volume along x, from x = -3 to x = 3.
struct TriggerCase {
  // Goes into the test's name through the generator lambda below, and gtest accepts only letters,
  // digits and underscores there, each name used once per suite.
  const char* name;
  bool kinematicMover;  // a kinematic box moved by its placement, else a dynamic sphere
  int switchOffAfter;   // steps after which the trigger is switched off; -1 never, 0 before
  std::vector<std::string> moverSees;
};
// Test output names the case, not its bytes.
void PrintTo(const TriggerCase& c, std::ostream* os) {
  *os << c.name;
}

// Takes WithParamInterface rather than TestWithParam, because PhysicsScene already brings in the
// gtest base class and a second one would clash.
class TriggerCrossing : public PhysicsScene, public ::testing::WithParamInterface<TriggerCase> {};

// Both movers cover 6 units in 60 steps: the box is placed 0.1 further before each step, and the
// sphere at 5 units a second also makes 0.1 a step. The volume is 1 wide in x, from -0.5 to 0.5,
// so each mover starts and ends well clear of it.
TEST_P(TriggerCrossing, EnterAndExitOnceEachAndNothingWhileSwitchedOff) {
  const TriggerCase& tc = GetParam();
  engine::Entity* line = StaticBox("Line", {0, 0, 0}, {1, 2, 4});
  auto* volume = line->GetComponent<engine::BoxCollider>();
  volume->SetTrigger(true);
  Watch(line);
  engine::Entity* mover;
  if (tc.kinematicMover) {
    mover = StaticBox("Mover", {-3, 0, 0}, {0.5f, 0.5f, 0.5f});
    mover->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  } else {
    mover = Ball("Mover", {-3, 0, 0}, 0.25f, {5, 0, 0});
  }
  Watch(mover);
  if (tc.switchOffAfter == 0) volume->SetEnabled(false);
  for (int i = 1; i <= 60; ++i) {
    // Placed before the step, so that this step already tests the overlap at the new position.
    if (tc.kinematicMover) mover->SetPosition(mover->Position() + Vec3{0.1f, 0, 0});
    Step(1);
    // The count starts at 1, so neither -1 nor 0 ever matches here; 0 is handled before the loop,
    // ahead of the first step.
    if (i == tc.switchOffAfter) volume->SetEnabled(false);
  }
  EXPECT_NEAR(mover->Position().x, 3, 1e-3f) << "a trigger never stops anything";
  EXPECT_EQ(Summary("Mover"), tc.moverSees);
  if (!tc.moverSees.empty()) {
    std::vector<std::string> lineSees;
    // Keeps the part before the colon and swaps the name after it: "enter:Line" as the mover hears
    // it becomes "enter:Mover" for the trigger's entity.
    for (const std::string& s : tc.moverSees)
      lineSees.push_back(s.substr(0, s.find(':')) + ":Mover");
    EXPECT_EQ(Summary("Line"), lineSees) << "the trigger's own entity hears the same";
  } else {
    EXPECT_TRUE(Summary("Line").empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerCrossing,
    ::testing::Values(TriggerCase{"DynamicSphere", false, -1, {"enter:Line", "exit:Line"}},
                      TriggerCase{"KinematicBox", true, -1, {"enter:Line", "exit:Line"}},
                      TriggerCase{"SwitchedOffBefore", false, 0, {}},
                      // At 30 steps the sphere is at x = 0, inside the volume.
                      TriggerCase{
                          "SwitchedOffWhileInside", false, 30, {"enter:Line", "exit:Line"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ball rests in the middle of a 4 by 2 by 4 volume, so no event here comes from its crossing a
// face. Three steps inside must log one enter only; after that, switching the collider off and on
// is the sole cause of the exit and the second enter.
TEST_F(PhysicsScene, TriggerSwitchedOffWhileInsideExitsAtOnceAndNeverAgain) {
  engine::Entity* line = StaticBox("Line", {0, 0, 0}, {4, 2, 4});
  auto* volume = line->GetComponent<engine::BoxCollider>();
  volume->SetTrigger(true);
  Watch(Ball("Mover", {0, 0, 0}, 0.25f));
  Step(3);
  ASSERT_EQ(Summary("Mover"), (std::vector<std::string>{"enter:Line"}));
  volume->SetEnabled(false);
  Step(1);
  EXPECT_EQ(Summary("Mover"), (std::vector<std::string>{"enter:Line", "exit:Line"}));
  volume->SetEnabled(true);
  Step(1);
  EXPECT_EQ(Summary("Mover").back(), "enter:Line") << "switched on again, it is entered again";
}

// Colliders around the origin for the query tests.
class SphereQuery : public PhysicsScene {
 protected:
  // The creation order matters, since the expected lists follow collider ids. All boxes are 1
  // across, so one whose centre is 1.5 from the origin has its nearest face at 1.0, within the
  // default radius of 1.2, while the face of Far9 is at 5.5.
  void SetUp() override {
    PhysicsScene::SetUp();
    Put("Near0", {1.5f, 0, 0}, 0);
    Put("Near9", {-1.5f, 0, 0}, 9);
    Put("Trigger9", {0, 0, 1.5f}, 9)->GetComponent<engine::BoxCollider>()->SetTrigger(true);
    Put("Far9", {6, 0, 0}, 9);
    // Its nearest face is only 0.5 from the origin, so being switched off is the only thing that
    // keeps it out of the results.
    Put("Off9", {0, 0, -1}, 9)->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    // An enemy-like body: the collider on its child is in range, the one on its root is not.
    engine::Entity* body = Put("Body9", {0, 5, 0}, 9);
    body->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    // The expected lists count this part as in range, which fits a world position of y = -1.5 with
    // its top face at -1; the root's own box at y = 5 ends at 4.5.
    engine::Entity* part = Make("Part9", {0, -1.5f, 0}, body);
    part->SetLayer(9);
    part->AddComponent<engine::BoxCollider>();
  }
  engine::Entity* Put(const std::string& name, Vec3 at, int layer) {
    engine::Entity* e = StaticBox(name, at, {1, 1, 1});
    e->SetLayer(layer);
    return e;
  }
  std::vector<std::string> Query(uint32_t mask, float radius = 1.2f) {
    std::vector<std::string> names;
    for (engine::Collider* c : World().OverlapSphere({0, 0, 0}, radius, mask))
      names.push_back(c->GetEntity().Name());
    return names;
  }
};

// Bit n of the mask selects layer n, so 1u << 9 asks for layer 9 alone and a mask of 0 for
// nothing.
struct QueryCase {
  const char* name;
  uint32_t mask;
  bool hitTriggers;
  std::vector<std::string> expected;  // in collider id order: creation order here
};
// Test output names the case, not its bytes.
void PrintTo(const QueryCase& c, std::ostream* os) {
  *os << c.name;
}

class SphereQueries : public SphereQuery, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(SphereQueries, FindEveryColliderInRangeOnTheMaskedLayers) {
  // The flag belongs to the world and not to the query call, so it has to be set before the query
  // runs.
  World().queriesHitTriggers = GetParam().hitTriggers;
  EXPECT_EQ(Query(GetParam().mask), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, SphereQueries,
    ::testing::Values(QueryCase{"Layer9", 1u << 9, true, {"Near9", "Trigger9", "Part9"}},
                      QueryCase{"Layer9WithoutTriggers", 1u << 9, false, {"Near9", "Part9"}},
                      QueryCase{"Layer0", 1u << 0, true, {"Near0"}},
                      QueryCase{"AllLayers",
                                engine::PhysicsWorld::kAllLayers,
                                true,
                                {"Near0", "Near9", "Trigger9", "Part9"}},
                      QueryCase{"NoLayer", 0, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The queries must read the present transforms, not those the last step worked with. Near9 is
// centred at x = -1.5, and stretched to 2.5 wide its right face moves from -1.0 to -0.25, inside
// the radius of 0.5.
TEST_F(SphereQuery, SeesPlacementsAndScalesSetSinceTheLastStep) {
  Step(1);
  EXPECT_EQ(Query(1u << 9, 0.5f), (std::vector<std::string>{})) << "nothing within 0.5";
  // Stretch one box towards the origin and move another onto it, without a step in between.
  scene_->Find("Near9")->SetLocalScale({2.5f, 1, 1});
  scene_->Find("Far9")->SetPosition({0, 0, -0.5f});
  EXPECT_EQ(Query(1u << 9, 0.5f), (std::vector<std::string>{"Near9", "Far9"}));
  // Far9 now spans z from -1 to 0, so its face touches the query's centre, and the result must
  // still be empty.
  EXPECT_TRUE(World().OverlapSphere({0, 0, 0}, 0).empty()) << "a zero radius finds nothing";
}

// Ghost and Solid fall under the same gravity towards the same floor, so the layer pair decides
// which of them lands. The pair 8 and 9 is asked for in both orders, since a lookup that filled
// one half of the matrix would pass only one.
TEST_F(PhysicsScene, LayersIgnoredByTheSceneDataDoNotMeet) {
  Load("physics/layers.json");
  EXPECT_FALSE(World().LayersCollide(8, 9));
  EXPECT_FALSE(World().LayersCollide(9, 8)) << "the matrix is symmetric";
  EXPECT_TRUE(World().LayersCollide(0, 9));
  EXPECT_FALSE(World().queriesHitTriggers);
  EXPECT_EQ(World().Gravity(), (Vec3{0, -20, 0}));
  Watch(scene_->Find("Ghost"));
  Watch(scene_->Find("Solid"));
  Step(40);
  EXPECT_TRUE(EventsOf("Ghost").empty()) << "layer 8 falls through the layer 9 floor";
  EXPECT_LT(scene_->Find("Ghost")->Position().y, -1.f);
  EXPECT_EQ(EventsOf("Solid", "begin").size(), 1u) << "layer 0 lands on it";
  EXPECT_GT(scene_->Find("Solid")->Position().y, 0.f);

  // Switched back on, the next steps see the pair.
  World().SetLayersCollide(8, 9, true);
  // Ghost has fallen below the floor by now, so it has to be put back near it to touch it. Its log
  // was empty up to here, which makes the single begin event the one from these two steps.
  scene_->Find("Ghost")->SetPosition({3, 0.5f, 0});
  Step(2);
  EXPECT_EQ(EventsOf("Ghost", "begin").size(), 1u);
}

struct BadSettings {
  const char* name;
  const char* json;
  const char* error;  // part of the expected message
};
// Test output names the case, not its bytes.
void PrintTo(const BadSettings& c, std::ostream* os) {
  *os << c.name;
}

class PhysicsSettingsErrors : public PhysicsScene,
                              public ::testing::WithParamInterface<BadSettings> {};

// Each case's JSON fragment becomes the value of the "physics" key in an otherwise empty scene
// file. The message must name that key as well as the detail of the case, and a failed load must
// leave the active scene pointer unchanged.
TEST_P(PhysicsSettingsErrors, NameTheKeyAndWhatWasExpected) {
  testing_support::TempDir dir;
  std::string path =
      dir.Write(std::string("physics_settings_") + GetParam().name + ".json",
                std::string("{\"physics\": ") + GetParam().json + ", \"entities\": []}");
  std::string err = engine_->LoadScenePath(path);
  EXPECT_NE(err.find("\"physics\""), std::string::npos) << err;
  EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
  EXPECT_EQ(engine_->ActiveScene(), scene_) << "the loaded scene stays";
}

// Layer 32 is the first one past the range, as a mask has 32 bits, 0 to 31. A bare 3 is refused
// for its shape instead: an entry has to be a pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSettingsErrors,
    ::testing::Values(
        BadSettings{"NotAnObject", "[]", "expected an object"},
        BadSettings{"Gravity", "{\"gravity\": 9.81}", "\"gravity\": expected an array of 3"},
        BadSettings{"Triggers", "{\"queriesHitTriggers\": 1}", "expected true or false"},
        BadSettings{"LayerRange", "{\"ignoreLayerCollisions\": [[1, 32]]}",
                    "entry 0: expected two layers from 0 to 31"},
        BadSettings{"LayerPair", "{\"ignoreLayerCollisions\": [3]}", "entry 0"},
        BadSettings{"UnknownKey", "{\"gravty\": [0, 0, 0]}", "unknown key \"gravty\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
