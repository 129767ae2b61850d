/*
 * Gives tests folders of their own under the system's temporary directory and keeps the test
 * program out of the user's home. A TempDir makes its folder when constructed, fills it through
 * Write and removes it with its contents when destroyed. A global environment uses the same folder
 * maker to redirect HOME and XDG_DATA_HOME before the first test, and restores them after the
 * last.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Characters a folder name can keep from a test's name; parameterised tests have '/' in theirs.
std::string Sanitise(std::string s) {
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  return s;
}

std::string CurrentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return "run";
  return std::string(info->test_suite_name()) + "-" + info->name();
}

fs::path MakeUnique(const std::string& label) {
  std::string pattern =
      (fs::temp_directory_path() / ("ricochet-" + Sanitise(label) + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so on success `pattern` holds the real folder's name.
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    return {};
  }
  return pattern;
}

// Points HOME and XDG_DATA_HOME at a folder of the test program's own for the whole run, and
// puts them back afterwards.
class PrivateHome : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = MakeUnique("home");
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept apart from an empty one, so that TearDown can unset it again.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

 private:
  fs::path home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Registered during static initialisation, before the tests run; GoogleTest owns and deletes the
// environment.
[[maybe_unused]] ::testing::Environment* const kPrivateHome =
    ::testing::AddGlobalTestEnvironment(new PrivateHome);

}  // namespace

TempDir::TempDir(const std::string& label)
    : dir_(MakeUnique(label.empty() ? CurrentTestName() : label)) {}

TempDir::~TempDir() {
  std::error_code ec;
  // The path is empty when the folder could not be made. The error code keeps a failed removal
  // from throwing out of the destructor.
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& text) const {
  fs::path p = dir_ / relative;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  // The temporary stream closes at the end of this statement, so the text is flushed before the
  // path is returned.
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace testing_support
