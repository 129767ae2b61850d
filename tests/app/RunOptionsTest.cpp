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
