// The aiming hint of the first levels, played headless from a pointer script: it shows from the
// level's first frame, a tap on it still starts the level, and it goes in the frame of the first
// plank hit (the stickman ball's plank ricochet, the cube ball's speed raise), not before.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

double TimeOf(const std::string& line) {
  return std::stod(line.substr(line.find("\"t\":") + 4));
}

bool Has(const std::string& line, const std::string& what) {
  return line.find(what) != std::string::npos;
}

struct HintCase {
  const char* name;
  int scene;
  const char* input;     // the pointer script
  const char* endEvent;  // the raise that removes the hint, or "" when it must stay
};

void PrintTo(const HintCase& c, std::ostream* os) {
  *os << c.name;
}

class AimHintRun : public ::testing::TestWithParam<HintCase> {};

TEST_P(AimHintRun, ShowsFromTheStartUntilTheFirstPlankHit) {
  const HintCase& c = GetParam();
  testing_support::TempDir tmp;
  TestGame g(RICOCHET_LEVELS_DIR);
  engine::RunOptions run;
  run.headless = true;
  run.sceneIndex = c.scene;
  run.seconds = 12;
  run.inputPath = tmp.Write("input.jsonl", c.input);
  run.tracePath = (tmp.Path() / "trace.jsonl").string();
  run.watch = {"AimHint"};
  ASSERT_EQ(engine::HeadlessRunner(g.E(), run).Run(), 0);

  std::vector<std::string> lines;
  {
    std::string text = testing_support::ReadFile(run.tracePath), line;
    for (char ch : text)
      if (ch == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += ch;
      }
  }
  double firstFrame = -1, firstShown = -1, lastShown = -1, removed = -1, ended = -1, started = -1;
  int removals = 0;
  for (const std::string& l : lines) {
    const double t = TimeOf(l);
    if (firstFrame < 0 && t > 0) firstFrame = t;
    if (Has(l, R"("type":"placement","entity":"AimHint")")) {
      if (firstShown < 0) firstShown = t;
      lastShown = t;
    }
    if (Has(l, R"("type":"destroy","entity":"AimHint")")) {
      ++removals;
      removed = t;
    }
    if (started < 0 && Has(l, R"("event":"onGameStart")")) started = t;
    if (*c.endEvent && ended < 0 && Has(l, std::string(R"("event":")") + c.endEvent + "\""))
      ended = t;
  }
  EXPECT_EQ(firstShown, firstFrame) << "shown from the level's first frame";
  if (!*c.endEvent) {
    EXPECT_EQ(removals, 0);
    EXPECT_EQ(lastShown, TimeOf(lines.back())) << "still shown at the end of the run";
    return;
  }
  ASSERT_GE(started, 0) << "the tap on the hint reached the tap-to-start overlay";
  ASSERT_GT(ended, started) << "a plank hit in play";
  EXPECT_EQ(removals, 1);
  EXPECT_EQ(removed, ended) << "gone in the frame of the first plank hit";
  EXPECT_LT(lastShown, ended);
  EXPECT_GT(lastShown, started) << "still shown after the tap";
}

// The tap lands on the hint itself (the lower middle of a 1080x1920 screen).
constexpr const char* kTapOnHint = "{\"t\":0.5,\"down\":[540,300]}\n{\"t\":0.6,\"up\":true}\n";
// The same tap, then a drag that brings the first cube level's player from its place at the right
// (x 2.2) to the middle, where the ball first comes back.
const std::string kTapThenToTheMiddle = [] {
  std::string script = kTapOnHint + std::string("{\"t\":0.7,\"down\":[930,600]}\n");
  for (int i = 1; i <= 73; ++i)
    script += "{\"t\":" + std::to_string(0.7 + i / 60.0) + ",\"move\":[" +
              std::to_string(930 - 10 * i) + ",600]}\n";
  return script + "{\"t\":2.1,\"up\":true}\n";
}();

INSTANTIATE_TEST_SUITE_P(
    FirstLevels, AimHintRun,
    ::testing::Values(HintCase{"Stickman", 1, kTapOnHint, "onPlankRicochet"},
                      HintCase{"Cubes", 2, kTapThenToTheMiddle.c_str(), "onBallIncreaseSpeed"},
                      HintCase{"StickmanUntapped", 1, "", ""}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

}  // namespace
