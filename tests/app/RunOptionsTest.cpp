// How long a headless run lasts is bounded when the command line is read, so the count never
// overflows when the runner computes it.

#include <gtest/gtest.h>

#include "platform/app/RunOptions.h"

using engine::kMaxFrames;
using engine::ParseRunOptions;
using engine::RunOptions;

TEST(RunOptions, RunsUpToTheFrameLimitAreAcceptedAndNoLonger) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
  };
  const Case cases[] = {
      {{"--headless", "--frames", std::to_string(kMaxFrames)}, true},
      {{"--headless", "--frames", std::to_string(kMaxFrames + 1)}, false},
      {{"--headless", "--seconds", "1000000", "--dt", "0.01"}, true},
      {{"--headless", "--seconds", "1000001", "--dt", "0.01"}, false},
      {{"--headless", "--seconds", "1e308", "--dt", "1e-300"}, false},
      {{"--headless", "--dt", "1e-7"}, true},
      {{"--headless", "--dt", "1e-8"}, false},
  };
  for (const Case& c : cases) {
    RunOptions o;
    std::string err = ParseRunOptions(c.args, o);
    EXPECT_EQ(err.empty(), c.accepted) << c.args[2] << " " << c.args.back() << ": " << err;
    if (c.accepted) {
      EXPECT_LE(engine::RequestedFrames(o), static_cast<double>(kMaxFrames));
    }
  }
}

// The bot, the trace and watches work in a window too (the browser page offers them); what only a
// headless run can do is still refused without --headless.
TEST(RunOptions, WindowedRunsTakeTheBotTheTraceAndWatchesButNotHeadlessTiming) {
  struct Case {
    std::vector<std::string> args;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {{"--autoplay"}, nullptr},
      {{"--trace", "-"}, nullptr},
      {{"--autoplay", "--trace", "out.jsonl", "--watch", "Player"}, nullptr},
      {{"--frames", "10"}, "--frames is for headless runs"},
      {{"--seconds", "2"}, "--seconds is for headless runs"},
      {{"--input", "x.jsonl"}, "--input is for headless runs"},
  };
  for (const Case& c : cases) {
    RunOptions o;
    std::string err = ParseRunOptions(c.args, o);
    if (!c.refusal) {
      EXPECT_EQ(err, "") << c.args[0];
      EXPECT_FALSE(o.headless);
    } else {
      EXPECT_NE(err.find(c.refusal), std::string::npos) << c.args[0] << ": " << err;
    }
  }
  RunOptions o;
  ASSERT_EQ(ParseRunOptions({"--autoplay", "--trace", "t.jsonl"}, o), "");
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.tracePath, "t.jsonl");
}

// The sweep's options, the bot's limits, and what each cannot be combined with.
TEST(RunOptions, TheSweepAndTheBotsLimits) {
  struct Case {
    std::vector<std::string> args;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {{"--sweep", "20"}, nullptr},
      {{"--sweep", "5", "--sweep-levels", "1,3-5", "--jobs", "4", "--sweep-csv", "a.csv"}, nullptr},
      {{"--sweep", "0"}, "--sweep: expected a whole number from 1 to 1000"},
      {{"--sweep", "5", "--sweep-levels", "4-2"}, "--sweep-levels: expected scene-list indices"},
      {{"--sweep", "5", "--sweep-levels", "1,,2"}, "--sweep-levels: expected scene-list indices"},
      {{"--sweep", "5", "--headless"}, "--sweep runs on its own"},
      {{"--jobs", "4"}, "need --sweep N"},
      {{"--headless", "--autoplay", "--human", "--reaction", "0.4"}, nullptr},
      {{"--headless", "--autoplay", "--aim-error", "-1"}, "--aim-error: expected a number"},
  };
  for (const Case& c : cases) {
    RunOptions o;
    std::string err = ParseRunOptions(c.args, o);
    if (!c.refusal)
      EXPECT_EQ(err, "") << c.args[0] << " " << c.args[1];
    else
      EXPECT_NE(err.find(c.refusal), std::string::npos) << c.args[0] << ": " << err;
  }
  RunOptions o;
  ASSERT_EQ(ParseRunOptions({"--sweep", "5", "--sweep-levels", "1,3-5", "--thumb-speed", "1.5"}, o),
            "");
  EXPECT_EQ(o.sweepSeeds, 5);
  EXPECT_EQ(o.sweepLevels, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(o.thumbSpeed, 1.5);
  EXPECT_FALSE(o.reaction);
}
