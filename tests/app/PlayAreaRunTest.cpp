// A wide screen plays as the portrait screen of its play area: the same taps and drags, made in
// the play area centred between the bars, give byte for byte the trace of a run on a screen of the
// play area's size; taps on the bars reach nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A tap that starts the level, then a drag that moves the player, in play-area pixels shifted
// right by `dx`.
std::string Script(int dx) {
  auto at = [dx](int x, int y) {
    return "[" + std::to_string(x + dx) + "," + std::to_string(y) + "]";
  };
  return "{\"t\":0.5,\"down\":" + at(150, 250) + "}\n{\"t\":0.6,\"up\":true}\n" +
         "{\"t\":1.0,\"down\":" + at(150, 100) + "}\n{\"t\":1.1,\"move\":" + at(200, 130) + "}\n" +
         "{\"t\":1.2,\"move\":" + at(260, 160) + "}\n{\"t\":1.3,\"move\":" + at(300, 200) + "}\n" +
         "{\"t\":1.4,\"move\":" + at(250, 200) + "}\n{\"t\":1.5,\"up\":true}\n";
}

class PlayAreaRun : public ::testing::Test {
 protected:
  // The trace of level 1 on `screen` with the script shifted by `dx`, the player watched.
  std::string Trace(const std::string& screen, int dx) {
    const std::string name = screen + "_" + std::to_string(dx);
    const fs::path input = dir_ / (name + ".jsonl"), trace = dir_ / (name + ".trace");
    std::ofstream(input) << Script(dx);
    const std::string cmd = std::string(RICOCHET_BINARY) + " --headless --scene 1 --screen " +
                            screen + " --seconds 2 --watch Player --input " + input.string() +
                            " --trace " + trace.string() + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return testing_support::ReadFile(trace);
  }
  testing_support::TempDir tmp_;
  fs::path dir_ = tmp_.Path();
};

}  // namespace

TEST_F(PlayAreaRun, AWideScreenPlaysAsItsPlayArea) {
  struct Case {
    const char* wide;
    const char* area;
    int barWidth;  // the left bar's pixels
  };
  // 1200x500: a 375-pixel play area between bars of 412 and 413; 844x390: 293 between 275, 276.
  const Case cases[] = {{"1200x500", "375x500", 412}, {"844x390", "293x390", 275}};
  for (const Case& c : cases) {
    const std::string portrait = Trace(c.area, 0);
    ASSERT_NE(portrait.find("\"event\":\"onGameStart\""), std::string::npos) << "the tap starts";
    ASSERT_NE(portrait.find("\"entity\":\"Player\""), std::string::npos);
    EXPECT_EQ(Trace(c.wide, c.barWidth), portrait) << c.wide << " against " << c.area;
    // Unshifted, the tap lands on the left bar, where nothing takes it.
    EXPECT_EQ(Trace(c.wide, 0).find("\"event\":\"onGameStart\""), std::string::npos) << c.wide;
  }
}
