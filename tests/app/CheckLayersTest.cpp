// scripts/check-layers.sh on a small source tree (tests/fixtures/layers/src) that crosses the
// layers in each way the check knows, and on a copy of it with those includes taken out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int code;
  std::vector<std::string> lines;
};

Result Check(const testing_support::TempDir& dir, const fs::path& src) {
  const fs::path out = dir.Path() / "out";
  const std::string cmd = "bash " + std::string(RICOCHET_SCRIPTS_DIR) + "/check-layers.sh " +
                          src.string() + " >" + out.string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}};
  std::istringstream text(testing_support::ReadFile(out));
  for (std::string line; std::getline(text, line);) r.lines.push_back(line);
  return r;
}

const fs::path kFixture = fs::path(RICOCHET_FIXTURES_DIR) / "layers" / "src";

}  // namespace

TEST(CheckLayers, NamesEveryIncludeThatCrossesALayer) {
  testing_support::TempDir dir;
  Result r = Check(dir, kFixture);
  EXPECT_EQ(r.code, 1);
  const std::vector<std::string> expected = {
      R"(platform/core/Upward.h:3: the engine includes "game/Thing.h", a game header)",
      R"(game/Thing.h:3: game code includes <btBulletDynamicsCommon.h>, not a standard header)",
      R"(game/Thing.h:7: game code includes "platform/core/Good.h", which brings in )"
      R"(platform/core/Leaky.h:3: <SDL2/SDL.h>)",
      R"(game/Thing.h:8: game code includes "platform/physics/internal/Hidden.h", an engine )"
      R"(internal header)",
      R"(game/Thing.h:9: game code includes "stb_image.h", which is not a file of src/)",
      "check-layers: 5 include(s) cross a layer",
  };
  EXPECT_EQ(r.lines, expected);
}

TEST(CheckLayers, PassesATreeThatKeepsToTheLayers) {
  // The fixture without its crossings: the engine header that includes game code goes, and the
  // game header keeps its standard and game includes and the engine header without the leak.
  testing_support::TempDir dir;
  const fs::path src = dir.Path() / "src";
  fs::copy(kFixture, src, fs::copy_options::recursive);
  fs::remove(src / "platform" / "core" / "Upward.h");
  std::ofstream(src / "platform" / "core" / "Good.h", std::ios::trunc)
      << "#pragma once\n#include <experimental/coroutine>\n#include <vector>\n";
  std::ofstream(src / "game" / "Thing.h", std::ios::trunc)
      << "#pragma once\n#include <string>\n\n#include \"game/Other.h\"\n"
         "#include \"platform/core/Good.h\"\n";
  Result r = Check(dir, src);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.lines.empty()) << r.lines.front();
}
