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
