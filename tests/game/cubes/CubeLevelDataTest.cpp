// The game's number-cube levels as authored: every number a cube can reach by hits of force 2 and
// 4 has a row in its material table, and every cube starts in the colours of its own number.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cubes/Enemy2048.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

// The numbers a cube showing `n` can show after hits of force 2 and 4, while it stays.
std::set<int> Reachable(int n) {
  std::set<int> out;
  std::vector<int> todo{n};
  while (!todo.empty()) {
    const int k = todo.back();
    todo.pop_back();
    if (k < 2 || !out.insert(k).second) continue;
    todo.push_back(k / 2);
    todo.push_back(k / 4);
  }
  return out;
}

const game::Enemy2048Colors* RowOf(const game::Enemy2048& cube, int number) {
  for (const auto& row : cube.enemy2048Colors)
    if (row.health == number) return &row;
  return nullptr;
}

}  // namespace

TEST(CubeLevelData, EveryReachableNumberHasItsColoursAndCubesStartInTheirOwn) {
  TestGame g(RICOCHET_LEVELS_DIR);
  ASSERT_EQ(g.E().LoadSceneList(), "");
  std::vector<std::string> files{std::string(RICOCHET_LEVELS_DIR) + "/sandbox_cubes.json"};
  for (const auto& info : g.E().Scenes()) files.push_back(info.path);
  int cubes = 0;
  for (const std::string& file : files) {
    ASSERT_EQ(g.E().LoadScenePath(file), "");
    engine::Scene& s = *g.E().ActiveScene();
    for (const game::Enemy2048* cube : s.FindObjectsOfType<game::Enemy2048>()) {
      ++cubes;
      const std::string who = file + ": " + cube->GetEntity().Name();
      for (int n : Reachable(cube->health)) {
        const game::Enemy2048Colors* row = RowOf(*cube, n);
        ASSERT_NE(row, nullptr) << who << ": no colours for " << n;
        EXPECT_TRUE(row->mainMaterial && row->borderMaterial) << who << ": " << n;
      }
      const game::Enemy2048Colors* own = RowOf(*cube, cube->health);
      const engine::Renderer* mesh = cube->GetEntity().GetComponent<engine::Renderer>();
      ASSERT_TRUE(own && mesh) << who;
      EXPECT_EQ(mesh->MainColor(0), own->mainMaterial->color) << who << ": its faces";
      EXPECT_EQ(mesh->MainColor(1), own->borderMaterial->color) << who << ": its border";
    }
  }
  EXPECT_GE(cubes, 8) << "the levels have number cubes";
}
