// Level progression: the entry scene, the level title and number, the next-level order
// (sequential, then random among the first eight), the restart.

#include <gtest/gtest.h>

#include <limits>

#include "flow/LevelFailedUI.h"
#include "flow/LevelManager.h"
#include "flow/LevelSuccessUI.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"
#include "platform/ui/UIText.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

// Scene indexes in these tests are positions in this fixture folder's scene list, not in the
// shipped one, so changing the fixture's list changes the expected numbers.
const std::string kDir = std::string(RICOCHET_FIXTURES_DIR) + "/progression";

// Neither lookup is checked for null, so a scene with a LevelName text must be active. Callers
// also run a frame after the level has loaded, so that the title has been set from the store.
std::string Title(TestGame& g) {
  return g.E().ActiveScene()->Find("LevelName")->GetComponent<engine::UIText>()->text;
}

// Puts up the success screen of the active level at once and presses its button.
void PressNextLevel(TestGame& g) {
  engine::Scene& s = *g.E().ActiveScene();
  // The active scene must be a level that holds a LevelManager, since the success screen is
  // created from the template it carries. Calling NextLevel directly skips the win event, the wait
  // before the screen and its fade.
  auto* manager = s.Find("LevelManager")->GetComponent<game::LevelManager>();
  engine::Entity* screen = s.Instantiate(manager->levelSuccessUI, {}, {});
  screen->GetComponent<game::LevelSuccessUI>()->NextLevel();
}

}  // namespace

TEST(Progression, FirstLaunchOpensSceneOneAsLevelOne) {
  TestGame g(kDir);
  g.LoadIndex(0);
  // This frame runs the entry scene and ends with scene 1 active; the next one runs the level
  // itself, after which its title and the stored number can be read.
  g.Run(1);
  ASSERT_EQ(g.E().ActiveScene()->Index(), 1);
  g.Run(1);
  EXPECT_EQ(Title(g), "Level 1");
  EXPECT_EQ(g.E().GetStore().GetInt("currentLevel", 0), 1);
}

TEST(Progression, EntrySceneResumesTheStoredScene) {
  TestGame g(kDir);
  // The scene index and the level number are stored separately and deliberately differ here, 7 and
  // 23, so reading one in place of the other would fail the test.
  g.E().GetStore().SetInt("currentSceneIndex", 7);
  g.E().GetStore().SetInt("currentLevel", 23);
  g.LoadIndex(0);
  g.Run(2);
  EXPECT_EQ(g.E().ActiveScene()->Index(), 7);
  EXPECT_EQ(Title(g), "Level 23");
}

TEST(Progression, AStoredSceneThatIsNoLevelFallsBackToSceneOneSayingWhy) {
  struct Case {
    int stored;
    std::string line;
  };
  // Both ends of the range are covered: other tests load scene 12, so 13 is the first index past
  // the end, and -2 lies below the start. Index 0 is in the list but would load the entry scene
  // again, hence its own message.
  const Case cases[] = {
      {40, "EntryScene: stored scene 40 is not in the scene list; loading scene 1"},
      {13, "EntryScene: stored scene 13 is not in the scene list; loading scene 1"},
      {-2, "EntryScene: stored scene -2 is not in the scene list; loading scene 1"},
      {0, "EntryScene: stored scene 0 is the entry scene, not a level; loading scene 1"},
  };
  for (const Case& c : cases) {
    TestGame g(kDir);
    g.E().GetStore().SetInt("currentSceneIndex", c.stored);
    g.LoadIndex(0);
    g.Run(2);
    EXPECT_EQ(g.E().ActiveScene()->Index(), 1) << c.stored;
    const std::string text = g.TraceText();
    EXPECT_NE(text.find("\"line\":\"" + c.line + "\""), std::string::npos) << text;
  }
}

TEST(Progression, SequentialOrderThenRandomFromSceneTwelve) {
  struct Case {
    int from;
    int expectedNext;
    bool expectedFlag;
  };
  // The flag goes up on the press that leads to scene 12, the last in order, so that transition is
  // still sequential and the press after it is the first to draw.
  const Case cases[] = {{1, 2, false}, {10, 11, false}, {11, 12, true}};
  for (const Case& c : cases) {
    TestGame g(kDir);
    g.E().GetStore().SetInt("currentLevel", 5);
    g.LoadIndex(c.from);
    g.Run(1);
    PressNextLevel(g);
    engine::Store& store = g.E().GetStore();
    // The store is checked before the next frame because the press writes it at once, while the
    // scene change waits for the end of the frame.
    EXPECT_EQ(store.GetInt("currentSceneIndex", 0), c.expectedNext) << "from " << c.from;
    EXPECT_EQ(store.GetBool("loadSceneRandomly", false), c.expectedFlag) << "from " << c.from;
    EXPECT_EQ(store.GetInt("currentLevel", 0), 6) << "advanced in the frame of the press";
    EXPECT_EQ(g.E().ActiveScene()->Index(), c.from) << "the old scene stays until the frame ends";
    g.Run(1);
    EXPECT_EQ(g.E().ActiveScene()->Index(), c.expectedNext);
    g.Run(1);
    EXPECT_EQ(Title(g), "Level 6") << "the new scene shows the advanced number";
  }
}

TEST(Progression, RandomOrderNeverRepeatsTheSceneJustPlayed) {
  // For each active scene, a seed whose first draw from 1..8 hits the case under test.
  struct Case {
    int current;
    int firstDraw;  // the seed is chosen so that the first draw is this
    const char* what;
  };
  const Case cases[] = {{3, 3, "redrawn from 1..7 until it differs"},
                        {8, 8, "the redraw from 1..7 always stands"},
                        {12, 5, "scene 12 is never drawn: the first draw stands"},
                        {3, 6, "a different first draw stands"}};
  for (const Case& c : cases) {
    // Finds the smallest seed whose first draw is the wanted one. This relies on the game's
    // generator taking the same seed and on nothing drawing from it before the press. The range
    // has to include 8, or the case that wants 8 would loop forever.
    uint64_t seed = 1;
    while (engine::Random(seed).Range(1, 8) != c.firstDraw) ++seed;
    TestGame g(kDir, seed);
    g.E().GetStore().SetBool("loadSceneRandomly", true);
    g.LoadIndex(c.current);
    g.Run(1);
    PressNextLevel(g);
    int next = g.E().GetStore().GetInt("currentSceneIndex", 0);
    EXPECT_NE(next, c.current) << c.what;
    EXPECT_GE(next, 1) << c.what;
    // With scene 3 active and a first draw of 3, the result must come from 1..7 without 3; with a
    // first draw of 6, the result must be exactly 6.
    if (c.firstDraw == c.current)
      EXPECT_LE(next, 7) << c.what;
    else
      EXPECT_EQ(next, c.firstDraw) << c.what;
    g.Run(1);
    EXPECT_EQ(g.E().ActiveScene()->Index(), next);
  }
}

TEST(Progression, ASecondPressWhileLoadingIsIgnored) {
  TestGame g(kDir);
  g.E().GetStore().SetInt("currentLevel", 2);
  g.LoadIndex(4);
  g.Run(1);
  engine::Scene& s = *g.E().ActiveScene();
  auto* manager = s.Find("LevelManager")->GetComponent<game::LevelManager>();
  auto* screen =
      s.Instantiate(manager->levelSuccessUI, {}, {})->GetComponent<game::LevelSuccessUI>();
  // Both presses fall in the same frame, while the old scene and its screen still exist. If the
  // second counted, the level would go from 2 to 4 instead of 3.
  screen->NextLevel();
  screen->NextLevel();
  g.Run(1);
  EXPECT_EQ(g.E().ActiveScene()->Index(), 5);
  EXPECT_EQ(g.E().GetStore().GetInt("currentLevel", 0), 3) << "one level, not two";
  EXPECT_EQ(g.E().GetStore().GetInt("currentSceneIndex", 0), 5);
}

TEST(Progression, RestartReplaysTheSceneAndChangesNothingStored) {
  TestGame g(kDir);
  g.E().GetStore().SetInt("currentLevel", 9);
  g.E().GetStore().SetInt("currentSceneIndex", 6);
  g.LoadIndex(6);
  g.Run(1);
  engine::Scene& s = *g.E().ActiveScene();
  auto* manager = s.Find("LevelManager")->GetComponent<game::LevelManager>();
  // The index and title are the same before and after a restart, so they can't prove a reload. A
  // reference to the old title entity can, as it turns false once that entity is gone.
  engine::EntityRef oldTitle = s.Find("LevelName")->Ref();
  s.Instantiate(manager->levelFailedUI, {}, {})
      ->GetComponent<game::LevelFailedUI>()
      ->RestartLevel();
  size_t writes = g.TraceLines("store").size();
  g.Run(2);
  EXPECT_FALSE(oldTitle) << "the scene was rebuilt";
  EXPECT_EQ(g.E().ActiveScene()->Index(), 6);
  EXPECT_EQ(Title(g), "Level 9");
  EXPECT_EQ(g.TraceLines("store").size(), writes);
}

TEST(Progression, AShorterSceneListHasItsOwnLastLevelAndRandomRange) {
  // Six scenes: levels 1 to 5; leaving 4 switches to random order, draws are among 1 to 3.
  struct Case {
    int from;
    bool randomBefore;
    int lowest, highest;  // where the next level may be
    bool randomAfter;
  };
  // The last case shows the exclusion inside the draw range: leaving scene 2 at random must give 1
  // or 3. Scene 5 lies outside 1..3, so leaving it may give any of the three.
  const Case cases[] = {
      {3, false, 4, 4, false}, {4, false, 5, 5, true}, {5, true, 1, 3, true},
      {5, false, 1, 3, true},  // the last scene in order: nothing after it, a draw instead
      {2, true, 1, 3, true},
  };
  for (const Case& c : cases) {
    // One seed could satisfy the bounds by luck, so each case is repeated with twelve; the
    // sequential cases must give the same scene for all of them.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
      TestGame g(kDir, seed, ":memory:", "scenes6.json");
      g.E().GetStore().SetBool("loadSceneRandomly", c.randomBefore);
      g.LoadIndex(c.from);
      g.Run(1);
      PressNextLevel(g);
      g.Run(1);
      int next = g.E().ActiveScene()->Index();
      std::string what = "from " + std::to_string(c.from) + ", seed " + std::to_string(seed);
      EXPECT_GE(next, c.lowest) << what;
      EXPECT_LE(next, c.highest) << what;
      EXPECT_NE(next, c.from) << what;
      EXPECT_EQ(g.E().GetStore().GetInt("currentSceneIndex", 0), next) << what;
      EXPECT_EQ(g.E().GetStore().GetBool("loadSceneRandomly", false), c.randomAfter) << what;
    }
  }
}

TEST(Progression, ASceneListTooShortForTheOrderIsRefusedNamingIt) {
  TestGame g(kDir, 1, ":memory:", "scenes3.json");
  // The list is loaded directly, without starting a scene, because the result is the error text
  // itself; an empty string means success.
  std::string error = g.E().LoadSceneList();
  EXPECT_NE(error.find("scenes3.json"), std::string::npos) << error;
  EXPECT_NE(error.find("3 scenes"), std::string::npos) << error;
  EXPECT_NE(error.find("at least 6"), std::string::npos) << error;
  EXPECT_TRUE(g.E().Scenes().empty()) << "nothing of the list is kept";
  TestGame shipped(RICOCHET_LEVELS_DIR);
  EXPECT_EQ(shipped.E().LoadSceneList(), "") << "the shipped list is long enough";
}

TEST(Progression, TheLevelNumberStopsAtTheLargestInt) {
  const int top = std::numeric_limits<int>::max();
  struct Case {
    int stored, expected;
  };
  // The first case takes the last possible step up to the limit; the second starts on it, where
  // adding one would overflow a signed int, which is undefined behaviour in C++.
  for (const Case& c : {Case{top - 1, top}, Case{top, top}}) {
    TestGame g(kDir);
    g.E().GetStore().SetInt("currentLevel", c.stored);
    g.LoadIndex(2);
    g.Run(1);
    PressNextLevel(g);
    EXPECT_EQ(g.E().GetStore().GetInt("currentLevel", 0), c.expected) << c.stored;
    g.Run(2);
    EXPECT_EQ(Title(g), "Level " + std::to_string(c.expected)) << c.stored;
  }
}

TEST(Progression, TheFirstDrawnFrameOfALevelShowsItsNumber) {
  // The entry scene loads the level at the end of a frame, and the next-level press loads the
  // next one there too: the title drawn in that frame is the stored number, not the authored one.
  TestGame g(kDir);
  g.E().GetStore().SetInt("currentLevel", 17);
  g.E().GetStore().SetInt("currentSceneIndex", 3);
  std::vector<std::string> drawn;
  g.E().SetRenderHook([&](engine::Scene& s) {
    // Frames drawn without a LevelName entity add nothing, so the first entry is the first title
    // actually drawn.
    if (engine::Entity* title = s.Find("LevelName"))
      drawn.push_back(title->GetComponent<engine::UIText>()->text);
  });
  g.LoadIndex(0);
  g.Run(2);
  ASSERT_EQ(g.E().ActiveScene()->Index(), 3);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), "Level 17");
  // Dropping the titles of level 17 leaves just what is drawn after the press, which moves scene 3
  // to 4 and the number to 18.
  drawn.clear();
  PressNextLevel(g);
  g.Run(1);
  ASSERT_EQ(g.E().ActiveScene()->Index(), 4);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back(), "Level 18");
  // The hook holds a reference to drawn, which is destroyed before g because it was declared
  // later, so the hook is removed while both still exist.
  g.E().SetRenderHook(nullptr);
}
