// Replays through the command line: an attempt recorded with --record and played with
// --replay writes the attempt's trace again, byte for byte; a replay that does not fit this
// build or these level files is refused with one line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/replay/Replay.h"
#include "platform/replay/ReplayShelf.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int code;
  std::string err;
};

class ReplayRun : public ::testing::Test {
 protected:
  Result Run(const std::string& args) {
    std::string cmd = std::string(RICOCHET_BINARY) + " " + args + " 2>" + Path("err");
    int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), testing_support::ReadFile(dir_ / "err")};
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const { return testing_support::ReadFile(dir_ / name); }

  testing_support::TempDir tmp_;
  fs::path dir_ = tmp_.Path();
};

// The trace from the last scene line on: the last attempt's part of a run.
std::string LastAttempt(const std::string& trace) {
  size_t at = trace.rfind("\"type\":\"scene\"");
  EXPECT_NE(at, std::string::npos);
  return trace.substr(trace.rfind('\n', at) == std::string::npos ? 0 : trace.rfind('\n', at) + 1);
}

const std::string kScript = RICOCHET_FIXTURES_DIR "/replay/lose_retry_win.jsonl";

}  // namespace

TEST_F(ReplayRun, AReplayedAttemptWritesItsTraceAgain) {
  // The script loses level 1 at 2 s (dev key), retries at 5 s, drags, wins at 8 s, and plays
  // level 2 from 11 s: cut at each time the run ends in another attempt.
  struct Case {
    const char* what;
    std::string args;
  } cases[] = {
      {"the run's first attempt", "--dev --scene 1 --seconds 4 --input " + kScript},
      {"a retry after a loss", "--dev --scene 1 --seconds 10.9 --input " + kScript},
      {"the next level after a win", "--dev --scene 1 --seconds 15 --input " + kScript},
      {"a wide screen's play area",
       "--dev --scene 1 --seconds 7 --screen 1600x1200 --input " + kScript},
      {"the bot on a cube level", "--scene 2 --seconds 20 --autoplay --seed 7"},
      {"the bot on a stickman level", "--scene 3 --seconds 20 --autoplay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Run("--headless " + c.args + " --trace " + Path("played.jsonl") + " --record " +
                  Path("attempt.replay"))
                  .code,
              0);
    Result r =
        Run("--headless --replay " + Path("attempt.replay") + " --trace " + Path("replayed.jsonl"));
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string replayed = Read("replayed.jsonl");
    EXPECT_GT(replayed.size(), 200u);
    EXPECT_EQ(replayed, LastAttempt(Read("played.jsonl")));
  }
}

TEST_F(ReplayRun, ThePersistentStoreKeepsEveryAttemptBesideIt) {
  ASSERT_EQ(Run("--headless --dev --scene 1 --seconds 15 --store " + Path("data/store.sqlite") +
                " --input " + kScript + " --trace " + Path("played.jsonl"))
                .code,
            0);
  engine::ReplayShelf shelf(Path("data/replays"));
  const std::vector<std::string> kept = shelf.Files();
  ASSERT_EQ(kept.size(), 3u);  // lost, retried and won, the next level
  // The last kept plays the run's last attempt.
  ASSERT_EQ(Run("--headless --replay " + kept.back() + " --trace " + Path("replayed.jsonl")).code,
            0);
  EXPECT_EQ(Read("replayed.jsonl"), LastAttempt(Read("played.jsonl")));
}

TEST_F(ReplayRun, AStartFromTheEntrySceneKeepsOnlyTheLevelsAttempt) {
  ASSERT_EQ(Run("--headless --seconds 2 --store " + Path("data/store.sqlite")).code, 0);
  const std::vector<std::string> kept = engine::ReplayShelf(Path("data/replays")).Files();
  ASSERT_EQ(kept.size(), 1u);
  engine::Replay r;
  ASSERT_EQ(engine::ReadReplayFile(kept[0], r), "");
  EXPECT_EQ(r.sceneIndex, 1);
}

TEST(ReplayShelfTest, KeepsTheNewestTwenty) {
  testing_support::TempDir tmp;
  engine::ReplayShelf shelf(tmp.Dir() + "/replays");
  for (uint64_t seed = 1; seed <= 23; ++seed) {
    engine::Replay r;
    r.seed = seed;
    ASSERT_EQ(shelf.Put(r), "");
  }
  const std::vector<std::string> kept = shelf.Files();
  ASSERT_EQ(kept.size(), 20u);
  for (size_t i = 0; i < kept.size(); ++i) {
    engine::Replay r;
    ASSERT_EQ(engine::ReadReplayFile(kept[i], r), "");
    EXPECT_EQ(r.seed, i + 4);  // oldest first; 1 to 3 were dropped
  }
}

TEST_F(ReplayRun, AReplayThatDoesNotFitIsRefusedWithOneLine) {
  // A copy of the levels the replay is recorded on, to change afterwards.
  fs::copy(RICOCHET_LEVELS_DIR, dir_ / "levels", fs::copy_options::recursive);
  const std::string levels = " --levels " + Path("levels");
  ASSERT_EQ(Run("--headless --scene 1 --seconds 2 --input " + kScript + levels + " --record " +
                Path("good.replay") + " --trace " + Path("played.jsonl"))
                .code,
            0);
  engine::Replay good;
  ASSERT_EQ(engine::ReadReplayFile(Path("good.replay"), good), "");
  engine::Replay other = good;
  other.version = "0123abcd";
  ASSERT_EQ(engine::WriteReplayFile(Path("other.replay"), other), "");
  const std::string bytes = Read("good.replay");
  std::ofstream(Path("cut.replay"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::ofstream(Path("empty.replay"), std::ios::binary);

  // A template of the level, changed after the recording.
  std::string changed;
  for (const engine::ReplayFile& f : good.files)
    if (f.path.rfind("templates/", 0) == 0) changed = f.path;
  ASSERT_NE(changed, "");
  std::ofstream(dir_ / "levels" / changed, std::ios::app) << "\n";

  struct Case {
    std::string args;
    int code;
    std::string says;
  } cases[] = {
      {"--replay " + Path("other.replay") + levels, 1,
       "recorded by version 0123abcd, this is version " + std::string(engine::BuildVersion()) +
           " (--force-replay plays it anyway)"},
      {"--replay " + Path("good.replay") + levels, 1,
       "its level file " + changed + " has changed since it was recorded"},
      {"--replay " + Path("good.replay") + levels + " --force-replay", 0,
       changed + " has changed since it was recorded; playing it anyway, it may diverge"},
      {"--replay " + Path("cut.replay"), 1, "the file is cut short"},
      {"--replay " + Path("empty.replay"), 1, "the file is empty"},
      {"--replay " + Path("missing.replay"), 1, "no such file"},
      {"--replay " + Path("good.replay") + " --input " + kScript, 2,
       "--input cannot be used with --replay"},
      {"--replay " + Path("good.replay") + " --scene 3", 2, "--scene cannot be used with --replay"},
      {"--force-replay", 2, "--force-replay needs --replay FILE"},
  };
  for (const Case& c : cases) {
    Result r = Run("--headless " + c.args + " --trace " + Path("replayed.jsonl"));
    EXPECT_EQ(r.code, c.code) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    // One line, unless the usage follows a bad command line.
    if (c.code == 1) {
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      // In the window the same line comes before any window opens (here there is no display).
      const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(RICOCHET_BINARY) +
                              " " + c.args + " 2>" + Path("window.err");
      EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 1) << c.args;
      EXPECT_EQ(Read("window.err"), r.err) << c.args;
    }
  }
}
