// Every stickman level in levels/ (each scene that extends the stickman mode's template), played
// whole with real physics: the bot wins it through the pointer, and a player who only taps to
// start loses it at the failure line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "boosts/Boost.h"
#include "enemies/EnemyBottom.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyHandler.h"
#include "enemies/EnemySimple.h"
#include "enemies/EnemyTop.h"
#include "flow/GameTypes.h"
#include "game/AutoPlayer.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kMaxFrames = 180 * 60;

std::vector<std::string> FindStickmanLevels() {
  std::vector<std::string> levels;
  for (const auto& entry : std::filesystem::directory_iterator(RICOCHET_LEVELS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("\"extends\": \"templates/mode_stickman.json\"") != std::string::npos)
      levels.push_back(entry.path().filename().string());
  }
  std::sort(levels.begin(), levels.end());
  return levels;
}

int Raises(const TestGame& g, const std::string& event) {
  int n = 0;
  for (const std::string& l : g.TraceLines("raise"))
    n += l.find("\"event\":\"" + event + "\"") != std::string::npos;
  return n;
}

void RunToOutcome(TestGame& g) {
  for (int f = 0; f < kMaxFrames && !Raises(g, "onLevelSuccess") && !Raises(g, "onLevelFailed");
       ++f)
    g.Run(1, kDt);
}

// Everything the waves of the level put into play, counted by kind.
template <typename T>
int Count(const engine::Scene& s) {
  int n = 0;
  for (const auto& e : s.Entities()) n += !e->IsTemplate() && e->GetComponent<T>() != nullptr;
  return n;
}

class StickmanLevels : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST(StickmanLevelSet, AreFoundAndTogetherUseEveryKindAndEveryPickup) {
  const std::vector<std::string> levels = FindStickmanLevels();
  ASSERT_GE(levels.size(), 2u);
  int walkers = 0, fallers = 0, risers = 0;
  std::set<game::BoostType> kinds;
  for (const std::string& level : levels) {
    TestGame g(RICOCHET_LEVELS_DIR);
    engine::Scene& s = g.Load(level);
    walkers += Count<game::EnemySimple>(s);
    fallers += Count<game::EnemyTop>(s);
    risers += Count<game::EnemyBottom>(s);
    for (const auto& e : s.Entities())
      if (const auto* b = e->IsTemplate() ? nullptr : e->GetComponent<game::Boost>())
        kinds.insert(b->boostType);
    const int enemies =
        Count<game::EnemySimple>(s) + Count<game::EnemyTop>(s) + Count<game::EnemyBottom>(s);
    EXPECT_EQ(s.Find("Enemies")->GetComponent<game::EnemyController>()->enemiesCount, enemies)
        << level << ": the count matches the enemies its waves bring";
  }
  EXPECT_GT(walkers, 0);
  EXPECT_GT(fallers, 0);
  EXPECT_GT(risers, 0);
  EXPECT_EQ(kinds.size(), engine::EnumNames<game::BoostType>::names.size())
      << "every kind of pickup in some level";
}

TEST_P(StickmanLevels, TheBotWinsThroughThePointer) {
  TestGame g(RICOCHET_LEVELS_DIR);
  game::InstallAutoPlayer(g.E());
  engine::Scene& s = g.Load(GetParam());
  const int enemies = s.Find("Enemies")->GetComponent<game::EnemyController>()->enemiesCount;
  RunToOutcome(g);
  EXPECT_EQ(Raises(g, "onLevelSuccess"), 1) << GetParam();
  EXPECT_EQ(Raises(g, "onLevelFailed"), 0) << GetParam();
  EXPECT_GE(Raises(g, "onEnemyDie"), enemies) << GetParam();
  EXPECT_EQ(s.Find("Enemies")->GetComponent<game::EnemyController>()->enemiesCount, 0);
}

TEST_P(StickmanLevels, LeftAloneAfterTheTapItIsLost) {
  TestGame g(RICOCHET_LEVELS_DIR);
  engine::Scene& s = g.Load(GetParam());
  g.Run(2, kDt);
  g.E().GetInput().QueueDown({540, 600});
  g.Run(1, kDt);
  g.E().GetInput().QueueUp();
  RunToOutcome(g);
  EXPECT_EQ(Raises(g, "onLevelFailed"), 1) << GetParam();
  EXPECT_EQ(Raises(g, "onLevelSuccess"), 0) << GetParam();
  EXPECT_GT(s.Find("Enemies")->GetComponent<game::EnemyController>()->enemiesCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, StickmanLevels, ::testing::ValuesIn(FindStickmanLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.size() - 5);
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(StickmanLevelSet, ARiserThatCrossesTheLineUnderTheFloorLosesTheLevel) {
  // The riser dives just before the line and, while it is down, walks on past it (under the
  // plank too): the line's volume reaches under the floor, so the crossing counts like any other.
  TestGame g(RICOCHET_LEVELS_DIR);
  engine::Scene& s = g.Load("stickman_mixed.json");
  g.Run(1, kDt);
  engine::Entity& e = *s.Find("Enemies")->FindChild("Riser6");
  auto& riser = *e.GetComponent<game::EnemyBottom>();
  e.SetPosition({0, 0, -3});
  e.SetActive(true);  // in play one step nearer, at z -4.5, just before the line
  g.Run(90, kDt);
  ASSERT_FLOAT_EQ(e.Position().y, riser.yPos);
  riser.HideDownCell();  // the first tick only counts
  riser.HideDownCell();  // the second dives
  g.Run(54, kDt);
  ASSERT_FLOAT_EQ(e.Position().y, riser.yPos - 3);
  riser.moveSpeed = 4;
  for (int step = 0; step < 2; ++step) {  // two quick steps: 3 units in 0.75 s
    riser.MoveToCell();
    g.Run(24, kDt);
  }
  ASSERT_LT(e.Position().z, -7.4f);
  ASSERT_FLOAT_EQ(e.Position().y, riser.yPos - 3) << "still down";
  EXPECT_EQ(Raises(g, "onLevelFailed"), 1);
}
