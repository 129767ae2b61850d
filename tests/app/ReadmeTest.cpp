// The README's headless example, run as written: from a folder that has the build and the docs
// where a fresh clone has them, the command line copied out of the README.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The first command of the README's "Running headless" code block.
std::string HeadlessCommand(const std::string& readme) {
  size_t section = readme.find("## Running headless");
  if (section == std::string::npos) return {};
  size_t open = readme.find("```sh\n", section);
  if (open == std::string::npos) return {};
  size_t start = open + 6;
  return readme.substr(start, readme.find('\n', start) - start);
}

}  // namespace

TEST(Readme, TheHeadlessExampleRunsAsWritten) {
  const fs::path source = fs::path(RICOCHET_SCRIPTS_DIR).parent_path();
  const fs::path build = fs::path(RICOCHET_BINARY).parent_path().parent_path();
  std::string command = HeadlessCommand(testing_support::ReadFile(source / "README.md"));
  ASSERT_NE(command.find("ricochet --headless"), std::string::npos) << command;

  testing_support::TempDir cwd;
  fs::create_directory_symlink(build, cwd.Path() / "build");
  fs::create_directory_symlink(source / "docs", cwd.Path() / "docs");
  fs::create_directory_symlink(source / "levels", cwd.Path() / "levels");
  // The example writes into the temporary folder, never into the checkout, where git would show
  // it: the checkout must hold afterwards what it held before.
  const fs::path tmp = cwd.Path() / "tmp";
  fs::create_directory(tmp);
  std::string run =
      "cd " + cwd.Dir() + " && export TMPDIR=" + tmp.string() + " && " + command + " >out 2>err";
  int status = std::system(run.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << command << "\n"
                                    << testing_support::ReadFile(cwd.Path() / "err");

  std::set<std::string> entries;
  for (const auto& entry : fs::directory_iterator(cwd.Path()))
    entries.insert(entry.path().filename().string());
  EXPECT_EQ(entries, (std::set<std::string>{"build", "docs", "levels", "tmp", "out", "err"}))
      << command;

  std::string trace = testing_support::ReadFile(tmp / "trace.jsonl");
  EXPECT_NE(trace.find(R"("type":"scene")"), std::string::npos) << trace.substr(0, 400);
  EXPECT_NE(trace.find(R"("event":"onGameStart")"), std::string::npos)
      << "the example's tap starts the level";
}
