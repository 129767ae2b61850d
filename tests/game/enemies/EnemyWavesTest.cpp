// The wave driver and the enemy counter: waves one period apart from the game start, the tick,
// the end of the wave routine, and the level success raised by the count.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/EnemyController.h"
#include "enemies/EnemyHandler.h"
#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

// Names the level fixture that every test here loads. It supplies a Handler entity with three
// waves and the child enemies A0, B0, A1 and A2.
const std::string kFixture = "enemies/waves.json";
// A binary fraction, so that game time adds up exactly.
constexpr float kDt = 0.125f;

// Reads the raise times out of the text trace: the number starts at the sixth character of a line
// and ends before the first comma. The event name is matched with its closing quote, so a longer
// name that merely begins the same way is not counted.
std::vector<double> RaiseTimes(const TestGame& g, const std::string& event) {
  std::vector<double> out;
  for (const std::string& l : g.TraceLines("raise"))
    if (l.find("\"event\":\"" + event + "\"") != std::string::npos)
      out.push_back(std::stod(l.substr(5, l.find(',') - 5)));
  return out;
}

}  // namespace

// Runs the same 20 seconds over three wave lists, sampling state after each frame. With three
// waves the activations come at 0, 4 and 8 s and the routine ends at 12 s, one full period after
// the last wave. An empty wave stops the sequence for good, yet the ticks go on, so the two run
// independently.
TEST(EnemyHandler, PutsWavesIntoBattleOnePeriodApartAndTicksOnTheSamePeriod) {
  struct Case {
    const char* what;
    std::vector<std::vector<const char*>> waves;
    // Seconds after the game start at which each entity was first active (-1: never).
    std::vector<std::pair<const char*, double>> activations;
    double routineEnds;  // seconds after the start; -1: still running at 20 s
  };
  const Case cases[] = {
      {"three waves",
       {{"A0", "B0"}, {"A1"}, {"A2"}},
       {{"A0", 0}, {"B0", 0}, {"A1", 4}, {"A2", 8}},
       12},
      {"no waves", {}, {{"A0", -1}, {"A1", -1}}, 0},
      {"an empty wave holds up the rest", {{"A0"}, {}, {"A2"}}, {{"A0", 0}, {"A2", -1}}, -1},
  };
  for (const Case& c : cases) {
    TestGame g;
    engine::Scene& s = g.Load(kFixture);
    auto* handler = s.Find("Handler")->GetComponent<game::EnemyHandler>();
    // The case's waves replace those loaded from the fixture, and this has to happen before
    // GameStart sets the handler going.
    handler->enemiesArray.clear();
    for (const auto& names : c.waves) {
      game::EnemiesArray wave;
      for (const char* n : names) wave.enemy.push_back(s.Find("Handler")->FindChild(n)->Ref());
      handler->enemiesArray.push_back(wave);
    }
    g.Run(2, kDt);
    // Two frames have already passed, so each time below is measured from this point and not from
    // zero.
    const double start = g.E().Time();
    game::GameEvents::gameEvents->GameStart();
    std::vector<double> firstActive(c.activations.size(), -1);
    double ended = -1;
    // The state is sampled before each frame runs, so t = 0 shows what GameStart did by itself.
    // The bound is inclusive: 20 / 0.125 gives 160, and the 161st pass samples t = 20 exactly.
    for (int frame = 0; frame <= static_cast<int>(20 / kDt); ++frame) {
      const double t = g.E().Time() - start;
      for (size_t i = 0; i < c.activations.size(); ++i)
        if (firstActive[i] < 0 &&
            s.Find("Handler")->FindChild(c.activations[i].first)->ActiveSelf())
          firstActive[i] = t;
      // The handler keeps two routines going after the start, one for the waves and one for the
      // ticks. A count below two therefore means that the wave routine has finished, since the
      // ticks continue.
      if (ended < 0 && g.E().Routines().RunningCount() < 2) ended = t;
      g.Run(1, kDt);
    }
    for (size_t i = 0; i < c.activations.size(); ++i)
      EXPECT_EQ(firstActive[i], c.activations[i].second)
          << c.what << ": " << c.activations[i].first;
    EXPECT_EQ(ended, c.routineEnds) << c.what << ": the wave routine ends";
    std::vector<double> ticks = RaiseTimes(g, "onEnemyHandlerDelay");
    ASSERT_EQ(ticks.size(), 5u) << c.what << ": ticks at 4, 8, 12, 16 and 20 s";
    for (size_t k = 0; k < ticks.size(); ++k)
      EXPECT_DOUBLE_EQ(ticks[k] - start, 4.0 * static_cast<double>(k + 1)) << c.what;
  }
}

TEST(EnemyHandler, DoesNothingBeforeTheGameStarts) {
  TestGame g;
  engine::Scene& s = g.Load(kFixture);
  // Ten seconds is 80 frames, long enough for two 4 s periods to pass if anything had been started
  // early.
  g.Run(static_cast<int>(10 / kDt), kDt);
  EXPECT_FALSE(s.Find("Handler")->FindChild("A0")->ActiveSelf());
  EXPECT_TRUE(RaiseTimes(g, "onEnemyHandlerDelay").empty());
  EXPECT_EQ(g.E().Routines().RunningCount(), 0u);
}

TEST(EnemyHandler, ReadsItsWavesFromLevelDataAndRefusesUnknownKeys) {
  TestGame g;
  engine::Scene& s = g.Load(kFixture);
  const auto& waves = s.Find("Handler")->GetComponent<game::EnemyHandler>()->enemiesArray;
  ASSERT_EQ(waves.size(), 3u);
  EXPECT_EQ(waves[0].enemy.size(), 2u);
  EXPECT_EQ(waves[0].enemy[1].Get(), s.Find("Handler")->FindChild("B0"));
  EXPECT_EQ(waves[2].enemy[0].Get(), s.Find("Handler")->FindChild("A2"));

  // The loader reports failure as returned text. The message has to name the field, the element
  // index and the accepted key, so that a level author can find the mistake.
  std::string err =
      g.E().LoadScenePath(std::string(RICOCHET_FIXTURES_DIR) + "/enemies/bad_wave.json");
  EXPECT_NE(err.find("field 'enemiesArray': element 0: unknown key \"enemies\" (keys: \"enemy\")"),
            std::string::npos)
      << err;
}

TEST(EnemyController, RaisesSuccessWhenTheCountReachesZeroAndAgainBelow) {
  TestGame g;
  engine::Scene& s = g.Load(kFixture);
  auto* controller = s.Find("Handler")->GetComponent<game::EnemyController>();
  ASSERT_EQ(controller->enemiesCount, 2);
  const int expectedRaises[] = {0, 1, 2};  // after each removal: count 1, 0, -1
  // The calls are made directly, with no enemies dying and no frames run, so the raise must happen
  // inside CheckEnemiesCount. The raise count is cumulative: the third call takes the counter from
  // 0 to -1 and raises a second time.
  for (int removal = 0; removal < 3; ++removal) {
    controller->CheckEnemiesCount();
    EXPECT_EQ(controller->enemiesCount, 1 - removal);
    EXPECT_EQ(RaiseTimes(g, "onLevelSuccess").size(), static_cast<size_t>(expectedRaises[removal]))
        << "after removal " << removal + 1;
  }
}
