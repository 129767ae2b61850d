// `ricochet --headless --screenshot FILE.png --at SECONDS` renders offscreen and writes what the
// screen shows; the windowed game without a display says so and points to --headless.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/render/Image.h"
#include "platform/render/RenderTestSupport.h"

namespace fs = std::filesystem;
using engine::Image;

namespace {

struct Result {
  int code;
  std::string err;
};

class Screenshot : public ::testing::Test {
 protected:
  Result Run(const std::string& args, const std::string& env = "") {
    fs::path err = fs::path(files_.Dir()) / "stderr";
    std::string cmd = env + " " + RICOCHET_BINARY + " " + args + " >/dev/null 2>" + err.string();
    int status = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    return {WEXITSTATUS(status), ss.str()};
  }
  std::string Scene() const { return std::string(RICOCHET_FIXTURES_DIR) + "/render/showcase.json"; }
  std::string Png() const { return files_.Dir() + "/shot.png"; }
  render_test::SceneFiles files_;
};

}  // namespace

TEST_F(Screenshot, WritesTheScreenAtTheAskedTime) {
  // A click on the button at 0.1 s throws confetti; at 0.6 s it fills the upper screen.
  std::string input =
      files_.Write("click.jsonl", "{\"t\":0.1,\"down\":[270,107]}\n{\"t\":0.15,\"up\":true}\n");
  Result before =
      Run("--headless --levels " + std::string(RICOCHET_FIXTURES_DIR) + " --scene " + Scene() +
          " --screen 540x960 --seconds 1 --screenshot " + Png() + " --at 0.05");
  ASSERT_EQ(before.code, 0) << before.err;
  Image calm;
  ASSERT_EQ(Image::ReadPng(Png(), calm), "");
  Result after = Run("--headless --levels " + std::string(RICOCHET_FIXTURES_DIR) + " --scene " +
                     Scene() + " --screen 540x960 --seconds 1 --input " + input + " --screenshot " +
                     Png() + " --at 0.6");
  ASSERT_EQ(after.code, 0) << after.err;
  EXPECT_EQ(after.err, "");
  Image party;
  ASSERT_EQ(Image::ReadPng(Png(), party), "");
  ASSERT_EQ(party.Width(), 540);
  ASSERT_EQ(party.Height(), 960);

  // The button (green, centred near the bottom) and the sky behind the scene are where the
  // scene puts them, in both pictures.
  for (const Image* img : {&calm, &party}) {
    EXPECT_TRUE(render_test::Near(img->At(140, 75), {0.16f, 0.62f, 0.36f, 1}, 0.05f));
    EXPECT_TRUE(render_test::Near(img->At(20, 700), {0.55f, 0.75f, 0.95f, 1}, 0.05f));
  }
  // Confetti: pixels in the upper middle that differ from the calm picture.
  int changed = 0;
  for (int y = 500; y < 800; ++y)
    for (int x = 40; x < 500; ++x)
      if (!render_test::Near(party.At(x, y), calm.At(x, y), 0.1f)) ++changed;
  EXPECT_GT(changed, 2000);
}

TEST_F(Screenshot, ErrorsAreOneLine) {
  std::string levels = " --levels " + std::string(RICOCHET_FIXTURES_DIR) + " --scene " + Scene();
  Result late = Run("--headless" + levels + " --seconds 1 --screenshot " + Png() + " --at 2");
  EXPECT_EQ(late.code, 1);
  EXPECT_NE(late.err.find("--at 2 is after the end of the run (1 s)"), std::string::npos)
      << late.err;
  EXPECT_FALSE(fs::exists(Png()));

  Result unwritable = Run("--headless" + levels + " --seconds 0.1 --screenshot " + files_.Dir() +
                          "/no/such/dir/shot.png");
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_NE(unwritable.err.find("cannot write the PNG file"), std::string::npos) << unwritable.err;
  EXPECT_EQ(std::count(unwritable.err.begin(), unwritable.err.end(), '\n'), 1) << unwritable.err;
}

TEST_F(Screenshot, WithoutADisplayTheWindowedGamePointsToHeadless) {
  Result r = Run("--levels " + std::string(RICOCHET_FIXTURES_DIR) + " --scene " + Scene(),
                 "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}
