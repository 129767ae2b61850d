// An internal error met in play comes with the attempt's replay: the frame loop's guard logs one
// line that says where the replay went, and the replay meets the same error in the same frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/replay/FaultGuard.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayPlayback.h"
#include "platform/replay/ReplayRecorder.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace {

// Breaks in play at the pointer's third press: "check" runs a frame from inside one, which the
// engine's own check refuses; "throw" throws an exception of its own.
class Breaker : public engine::Component {
 public:
  std::string how;
  void OnUpdate() override {
    if (!GetEngine().GetInput().PointerDown() || ++presses_ < 3) return;
    if (how == "check") GetEngine().Frame(0.01f);
    if (how == "throw") throw std::runtime_error("the breaker broke");
  }
  static void Declare(engine::TypeBuilder<Breaker>& t) { t.Field("how", &Breaker::how); }

 private:
  int presses_ = 0;
};

constexpr float kDt = 1.f / 60.f;
constexpr int kBreakingFrame = 50;  // the third press

// Presses and releases the pointer at frames 10, 30 and 50; runs guarded frames until one fails
// (returns its number) or `frames` have run (returns -1).
int PlayUntilFault(engine::Engine& e, int frames) {
  for (int f = 0; f < frames; ++f) {
    if (f % 20 == 10) e.GetInput().QueueDown({100, 100});
    if (f % 20 == 12) e.GetInput().QueueUp();
    if (!engine::GuardedFrame(e, kDt)) return f;
  }
  return -1;
}

}  // namespace

TEST(FaultGuard, AnInternalErrorInPlayKeepsAReplayThatMeetsItAgain) {
  struct Case {
    const char* how;
    const char* line;  // in the log line
  } cases[] = {
      {"check", "Engine::Frame called while a frame is running"},
      {"throw", "the breaker broke"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    testing_support::TempDir tmp;
    std::string path;
    {
      testing_support::TestGame g(RICOCHET_FIXTURES_DIR, 1, tmp.Dir() + "/store.sqlite");
      g.E().Registry().Register<Breaker>("Breaker");
      engine::ReplayRecorder recorder(g.E(), kDt, false, nullptr);
      g.Load(std::string("replay/fault_") + c.how + ".json");
      EXPECT_EQ(PlayUntilFault(g.E(), 120), kBreakingFrame);
      const std::vector<std::string> logs = g.TraceLines("log");
      ASSERT_EQ(logs.size(), 1u);
      EXPECT_NE(logs[0].find(std::string("internal error in frame ")), std::string::npos)
          << logs[0];
      EXPECT_NE(logs[0].find(c.line), std::string::npos) << logs[0];
      const std::string where = "the attempt's replay is ";
      const size_t at = logs[0].find(where);
      ASSERT_NE(at, std::string::npos) << logs[0];
      path = logs[0].substr(at + where.size());
      path = path.substr(0, path.find('"'));
      EXPECT_EQ(std::filesystem::path(path).parent_path(), tmp.Path() / "faults");
    }
    engine::Replay replay;
    ASSERT_EQ(engine::ReadReplayFile(path, replay), "");
    EXPECT_EQ(replay.frames, kBreakingFrame + 1u) << "up to and with the breaking frame";

    // Played again, the attempt breaks in the same frame, the same way.
    testing_support::TestGame again;
    again.E().Registry().Register<Breaker>("Breaker");
    engine::ReplayPlayback playback(replay);
    ASSERT_EQ(playback.Differs(RICOCHET_FIXTURES_DIR), "");
    ASSERT_EQ(playback.Begin(again.E()), "");
    int broke = -1;
    for (uint32_t f = 0; f < replay.frames && broke < 0; ++f) {
      playback.Queue(again.E(), f);
      if (!engine::GuardedFrame(again.E(), kDt)) broke = static_cast<int>(f);
    }
    EXPECT_EQ(broke, kBreakingFrame);
    const std::vector<std::string> logs = again.TraceLines("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(c.line), std::string::npos) << logs[0];
  }
}
