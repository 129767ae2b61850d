// The sweep's verdict: the bar per level (the bot wins all but one seed in twenty, a tap-only
// player none) and the curve of the human-paced player's wins along the list.

#include <gtest/gtest.h>

#include "game/SweepReport.h"

using game::LevelPlayer;
using game::PlaythroughResult;
using game::SweepReport;

namespace {
PlaythroughResult Outcome(bool won, double seconds) {
  PlaythroughResult r;
  r.mode = "cubes";
  r.won = won;
  r.lost = !won;
  r.seconds = seconds;
  return r;
}
// `wins` of `seeds` runs of `player` on `level` won, in 10, 11, 12... seconds.
void AddRuns(SweepReport& report, int level, LevelPlayer player, int seeds, int wins) {
  for (int s = 0; s < seeds; ++s) report.Add(level, player, Outcome(s < wins, 10 + s));
}
}  // namespace

TEST(SweepReport, ALevelMeetsTheBarWithAtMostOneBotLossInTwentyAndNoTapOnlyWin) {
  struct Case {
    int seeds, botWins, tapWins;
    bool meets;
  };
  const Case cases[] = {
      {20, 20, 0, true}, {20, 19, 0, true}, {20, 18, 0, false}, {20, 20, 1, false},
      {5, 5, 0, true},   {5, 4, 0, false},  {40, 38, 0, true},  {40, 37, 0, false},
      {1, 1, 0, true},   {1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SweepReport report(c.seeds);
    AddRuns(report, 3, LevelPlayer::kBot, c.seeds, c.botWins);
    AddRuns(report, 3, LevelPlayer::kTapOnly, c.seeds, c.tapWins);
    AddRuns(report, 3, LevelPlayer::kHuman, c.seeds, 0);
    EXPECT_EQ(report.Misses().empty(), c.meets)
        << c.botWins << " and " << c.tapWins << " of " << c.seeds;
    EXPECT_NE(report.Verdict().find(c.meets ? "every level meets it" : "missed by level 3"),
              std::string::npos)
        << report.Verdict();
  }
}

TEST(SweepReport, TheCurveNamesEveryLevelThatAHumanWinsMoreOftenThanTheOneBefore) {
  SweepReport report(10);
  const int humanWins[] = {9, 9, 7, 8, 4, 6};
  for (int level = 1; level <= 6; ++level) {
    AddRuns(report, level, LevelPlayer::kBot, 10, 10);
    AddRuns(report, level, LevelPlayer::kHuman, 10, humanWins[level - 1]);
  }
  EXPECT_EQ(report.OutOfCurve(), (std::vector<int>{4, 6}));
  EXPECT_NE(report.Verdict().find("above the level before: level 4, 6"), std::string::npos);
}

TEST(SweepReport, TheTableGivesWinsOfTheSeedsAndTheMedianAndSlowestWins) {
  SweepReport report(4);
  AddRuns(report, 2, LevelPlayer::kBot, 4, 4);      // wins in 10, 11, 12, 13 s
  AddRuns(report, 2, LevelPlayer::kHuman, 4, 3);    // wins in 10, 11, 12 s
  AddRuns(report, 2, LevelPlayer::kTapOnly, 4, 0);  // no win: a dash
  EXPECT_NE(report.Table().find(
                "| 2 | cubes | 4 of 4 | 0 of 4 | 3 of 4 | 11.5 s / 13.0 s | 11.0 s / 12.0 s |"),
            std::string::npos)
      << report.Table();
}
