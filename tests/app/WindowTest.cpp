// The game in a real window on a private X server, driven by xdotool as a player drives it:
// keys and pointer clicks go through the window system, and the outcome is read from what the
// game writes (its publisher log, its store).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace {

class InWindow : public ::testing::Test {
 protected:
  // Plays `actions` (xdotool commands separated by ';') at the game started with `args`; the
  // game keeps its store and publisher log in this test's folder, and its home is that folder.
  int Play(const std::string& actions, const std::string& args) {
    std::string cmd = "HOME=" + dir_.Dir() + " XDG_DATA_HOME=" + dir_.Dir() + "/data " +
                      "LSAN_OPTIONS=suppressions=" + RICOCHET_TEST_SUPPORT_DIR +
                      "/lsan-window.supp " + RICOCHET_TEST_SUPPORT_DIR + "/in_window.sh " +
                      RICOCHET_BINARY + " '" + actions + "' --store " + Store() + " " + args +
                      " >" + dir_.Dir() + "/out 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Store() const { return dir_.Dir() + "/store.sqlite"; }
  std::string PublisherLog() const {
    return testing_support::ReadFile(dir_.Dir() + "/publisher.jsonl");
  }
  // An action that waits until the level scene is live in the game started with Traced().
  std::string WaitForLevel() const {
    return "waitfor " + dir_.Dir() + "/trace.jsonl \"type\":\"scene\",\"index\":1;";
  }
  std::string WaitForPublisher(const std::string& text) const {
    return "waitfor " + dir_.Dir() + "/publisher.jsonl " + text + ";";
  }
  std::string Traced(const std::string& args) const {
    return args + " --trace " + dir_.Dir() + "/trace.jsonl";
  }
  std::string Output() const { return testing_support::ReadFile(dir_.Dir() + "/out"); }

  testing_support::TempDir dir_;
};

}  // namespace

TEST_F(InWindow, DevKeysWinAndLoseTheLevel) {
  struct Case {
    const char* key;
    const char* result;  // the level end the publisher hears
  };
  const Case cases[] = {{"w", "\"win\""}, {"l", "\"lose\""}};
  for (const Case& c : cases) {
    std::remove((dir_.Dir() + "/publisher.jsonl").c_str());
    std::remove((dir_.Dir() + "/trace.jsonl").c_str());
    ASSERT_EQ(Play(WaitForLevel() + " key " + c.key + ";" + WaitForPublisher(c.result),
                   Traced("--dev --scene 1")),
              0)
        << Output();
    std::string log = PublisherLog();
    EXPECT_NE(log.find("\"call\":\"RaiseLevelFinishedEvent\""), std::string::npos)
        << "key " << c.key << ": " << log;
    EXPECT_NE(log.find(c.result), std::string::npos) << "key " << c.key << ": " << log;
  }
}

TEST_F(InWindow, WithoutDevTheKeysDoNothing) {
  ASSERT_EQ(Play(WaitForLevel() + " key w; key l; sleep 0.5", Traced("--scene 1")), 0) << Output();
  EXPECT_EQ(PublisherLog().find("RaiseLevelFinishedEvent"), std::string::npos) << PublisherLog();
}

TEST_F(InWindow, AFixedFrameTimePlaysAsTheHeadlessRunDoes) {
  // With --dt every shown frame advances by it, so the bot's game in the window is the headless
  // one: the first wall hit comes at the same time and place.
  ASSERT_EQ(Play("waitfor " + dir_.Dir() + "/trace.jsonl BallDecal; sleep 0.2",
                 Traced("--autoplay --dt 0.02 --scene 1")),
            0)
      << Output();
  auto firstDecal = [](const std::string& trace) {
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
      if (line.find("\"entity\":\"BallDecal\"") != std::string::npos &&
          line.find("\"type\":\"spawn\"") != std::string::npos)
        return line;
    return std::string();
  };
  std::string windowed = firstDecal(testing_support::ReadFile(dir_.Dir() + "/trace.jsonl"));
  ASSERT_FALSE(windowed.empty()) << Output();
  std::string headless = dir_.Dir() + "/headless.jsonl";
  std::string cmd = std::string(RICOCHET_BINARY) + " --headless --autoplay --dt 0.02 --scene 1" +
                    " --seconds 20 --store " + dir_.Dir() + "/headless.sqlite --trace " + headless;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(windowed, firstDecal(testing_support::ReadFile(headless)));
}
