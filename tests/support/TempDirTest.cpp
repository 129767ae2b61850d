// The tests' own folders: unique on the machine, removed afterwards, and a home folder that is
// not the user's.

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(TempDir, EveryFolderIsNewAndGoesWithItsObject) {
  fs::path first, second;
  {
    TempDir a, b;  // same test, same label: still two folders
    first = a.Path();
    second = b.Path();
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::is_directory(first));
    EXPECT_TRUE(fs::is_directory(second));
    EXPECT_TRUE(fs::is_empty(first)) << "nothing left by an earlier run";
    std::string file = a.Write("deep/er/file.txt", "x");
    EXPECT_TRUE(fs::exists(file));
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

TEST(TempDir, TheTestProgramsHomeIsAFolderOfItsOwn) {
  const fs::path tmp = fs::temp_directory_path();
  for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
    const char* value = std::getenv(name);
    ASSERT_NE(value, nullptr) << name;
    fs::path p(value);
    EXPECT_EQ(p.string().rfind(tmp.string(), 0), 0u) << name << "=" << value;
    EXPECT_NE(p.string().find("ricochet-home-"), std::string::npos) << name << "=" << value;
  }
}
