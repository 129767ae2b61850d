// The level validator: each bad fixture gives its one clear line naming the file, entity,
// component and field; good levels, and every scene of the game, give none.

#include "game/LevelValidator.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

// The result is both what the validator is given and the prefix its lines must carry, so the two
// can't drift apart.
std::string Fixture(const std::string& name) {
  return std::string(RICOCHET_FIXTURES_DIR) + "/validate/" + name + ".json";
}

// Every line the validator gives for the fixture, joined.
std::string Problems(TestGame& g, const std::string& name, size_t& count) {
  // A fresh validator for each call, on the engine the caller owns, so the cases of a table share
  // one game but not a validator.
  game::LevelValidator v(g.E());
  std::string all;
  std::vector<std::string> lines = v.Validate(Fixture(name));
  count = lines.size();
  for (const std::string& l : lines) {
    // rfind with start 0 can match only at the very beginning, so 0 means "starts with the path"
    // and anything else is npos.
    EXPECT_EQ(l.rfind(Fixture(name), 0), 0u) << "names the file first: " << l;
    // A line break inside a message would make one problem look like two in the joined text.
    EXPECT_EQ(l.find('\n'), std::string::npos);
    all += l + "\n";
  }
  return all;
}

}  // namespace

// Table test: each row is searched for as a part of the joined lines, so a fixture may report
// other problems too. A fixture with several problems has several rows, such as cube_number with
// 0, -8 and 12.
TEST(LevelValidator, EachBadFixtureGetsItsLine) {
  struct Case {
    const char* fixture;
    // Text that begins with ": " follows directly on the file path; the other texts begin further
    // along the line.
    const char* expected;
  };
  // The numbers in the messages can be worked out. In "range", xMax 4.5 plus a half width of 0.8
  // gives 5.3, past the wall at 4.95. In "range_lengthened", 3.7 plus half of 2.4 gives 4.9, past
  // 4.5. In "colour_row", 12 / 2 gives the 6 that has no row. The speed and force rows use 10
  // against 10 to show that equal values are refused as well.
  const Case cases[] = {
      {"count",
       ": entity 'Enemies', component 'EnemyController', field 'enemiesCount': 3, but the waves "
       "put 2 enemies into battle"},
      {"empty_wave", "component 'EnemyHandler', field 'enemiesArray': wave 1 is empty"},
      {"null_member", "field 'enemiesArray': wave 0, member 1: no entity"},
      {"active_member", "field 'enemiesArray': wave 0, member 0 'E1' lies active"},
      {"not_child",
       "member 0 'E1' is not a direct child of 'Enemies', the entity of the "
       "EnemyController"},
      {"force", "component 'BallController', field 'maxForce': 10 must be above startForce 10"},
      {"cube_speed",
       "component 'Ball2048Controller', field 'maxSpeed': 10 must be above startSpeed 10"},
      {"disagree",
       "component 'BallController', field 'startSpeed': 12, but the ball template starts at 10"},
      {"ball_count", "field 'ballCount': 2, but the level places 1 balls"},
      {"no_driver", ": entity 'STRAY', field 'parent': no EnemyHandler on the enemy or above it"},
      {"layer", ": entity 'Enemies/E1', field 'layer': 3: the bomb finds enemies on layer 9"},
      {"colour_row",
       ": entity 'Enemies/C1', component 'Enemy2048', field 'enemy2048Colors': no colour row for "
       "6, which 12 reaches through division by 2 and 4"},
      {"faller_parent",
       ": entity 'Enemies', field 'position': x 1: the parent of the faller 'F1' must have no x "
       "offset"},
      {"faller_parent_turned",
       ": entity 'Enemies', field 'rotation': the parent of the faller 'F1' must not be rotated"},
      {"faller_parent_turned",
       ": entity 'Enemies', field 'scale': the parent of the faller 'F1' must not be scaled"},
      {"ball_speed",
       ": entity 'Ball', component 'BallStickman', field 'maxSpeed': 8 must be above startSpeed "
       "10"},
      {"range",
       "component 'PlayerMovement', field 'xMax': 4.5 takes the plank to x -5.3 .. 5.3, "
       "past the walls at -4.95 .. 4.95"},
      {"range_lengthened",
       ": entity 'Boosts', component 'BoostHandler', field 'plank': lengthened (x-scale 2.4, "
       "xMax 3.7) takes the plank to x -4.9 .. 4.9, past the walls at -4.5 .. 4.5"},
      {"template", ": entity 'Enemies/E1', component 'EnemySimple', field 'dieVFX': no template"},
      {"cube_number",
       ": entity 'Enemies/C0', component 'Enemy2048', field 'health': 0 is not a power of two "
       "from 2 up"},
      {"cube_number", ": entity 'Enemies/CNeg', component 'Enemy2048', field 'health': -8 is not"},
      {"cube_number", ": entity 'Enemies/C12', component 'Enemy2048', field 'health': 12 is not"},
      {"cube_count", "field 'enemiesCount': 2, but the level has 1 cubes"},
      {"riser_period",
       ": entity 'Enemies', component 'EnemyHandler', field 'delayTime': 2: a level with risers "
       "needs a period of at least 3 s"},
      {"pickup_driver",
       ": entity 'StrayPickup', component 'Boost': no EnemyHandler on the pickup or above it"},
      {"malformed", ": malformed JSON at line 2, column 12"},
      {"ball_decal",
       ": entity 'Walls/Left Wall', component 'RicochetedColliders', field 'ballDecalVFX': "
       "'templates/ball_stickman.json' is spawned at every hit, and a copy holds a rigid body"},
      {"ball_decal",
       ": entity 'Walls/Right Wall', component 'RicochetedColliders', field 'ballDecalVFX': "
       "'Spark' is spawned at every hit, and a copy spawns in its turn ('Spark/Echo', component "
       "'RicochetedColliders', field 'ballDecalVFX')"},
  };
  TestGame g(RICOCHET_LEVELS_DIR);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    size_t count = 0;
    std::string problems = Problems(g, c.fixture, count);
    // The whole joined text is printed on a failure, which shows whether the wording changed or
    // the problem was not found at all.
    EXPECT_NE(problems.find(c.expected), std::string::npos) << problems;
    EXPECT_GE(count, 1u);
  }
}

TEST(LevelValidator, GoodLevelsOfBothModesPass) {
  TestGame g(RICOCHET_LEVELS_DIR);
  // good_pickup: a pickup in a wave is not one of the enemies the controller counts.
  for (const char* name : {"good_stickman", "good_cubes", "good_pickup"}) {
    size_t count = 0;
    // Each reported line adds at least its line break to the text, so an empty string proves there
    // were no lines; count is here only because Problems needs somewhere to write it.
    EXPECT_EQ(Problems(g, name, count), "") << name;
  }
}

TEST(LevelValidator, EverySceneOfTheGamePasses) {
  TestGame g(RICOCHET_LEVELS_DIR);
  // The scenes are read from the game's own list, so a newly listed level is checked without a
  // change here. An empty string means the list loaded.
  ASSERT_EQ(g.E().LoadSceneList(), "");
  // Without a least number, a short or empty list would let the loop below pass with little or
  // nothing checked.
  ASSERT_GE(g.E().Scenes().size(), 13u) << "the entry scene and twelve levels";
  game::LevelValidator v(g.E());
  for (const engine::SceneInfo& s : g.E().Scenes()) {
    std::vector<std::string> lines = v.Validate(s.path);
    // The message is evaluated only when the expectation fails, and then lines is not empty, so
    // front() has an element to return.
    EXPECT_TRUE(lines.empty()) << lines.front();
  }
}

// Levels made to exhaust the physics are refused by the loader, and the validator says so.
TEST(LevelValidator, LevelsBeyondThePhysicsLimitsGetTheLoadersLine) {
  // Joins the copies with commas and puts none after the last, as JSON requires; three copies of X
  // give X,X,X.
  auto copies = [](int count, const std::string& entity) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + entity;
    return list;
  };
  const std::string cube =
      R"({"instance": "templates/number_cube.json", "position": [0, -6, 4],
          "fields": {"Enemy2048": {"health": 8, "throwStartPosition": "launchCentre"}}})";
  // The copies share one position, so each ball overlaps all the others.
  const std::string ball =
      R"({"instance": "templates/ball_stickman.json", "position": [0, 0.3, 0]})";
  struct Case {
    const char* name;
    std::string level;
    std::string expected;
  };
  // The first two cases break the collider limit, the first with 8 colliders beyond its 10,000
  // cubes. The last stays far below 4096 colliders but makes 300 * 299 / 2 = 44,850 overlapping
  // pairs, over the 32,768 allowed; 256 balls would make only 32,640.
  const Case cases[] = {
      {"10,000 number cubes",
       R"({"extends": "templates/mode_cubes.json", "edits": {"enemies": {"children": [)" +
           copies(10000, cube) + "]}}}",
       ": 10008 colliders, the most a scene holds is 4096"},
      {"10,000 balls at one spot", R"({"entities": [)" + copies(10000, ball) + "]}",
       ": 10000 colliders, the most a scene holds is 4096"},
      {"300 balls at one spot", R"({"entities": [)" + copies(300, ball) + "]}",
       ": more than 32768 pairs of colliders overlap where they are placed"},
  };
  testing_support::TempDir dir;
  TestGame g(RICOCHET_LEVELS_DIR);
  game::LevelValidator v(g.E());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse one file name, so the path in the expected line has to come from this call.
    const std::string path = dir.Write("level.json", c.level);
    std::vector<std::string> lines = v.Validate(path);
    // Exactly one line: a refused level yields the loader's message and no further findings. The
    // assert also guards the index below.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(path + c.expected, 0), 0u) << lines[0];
  }
}
