#pragma once
// Test support: folders of a test's own. Every folder is new and unique on the machine (made by
// mkdtemp), so two test runs at once never see each other's files, and it is removed with the
// object. The test program also gives itself a home folder of this kind (HOME and XDG_DATA_HOME
// point into it for the whole run), so nothing a test runs ever writes into the user's home.

#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
 public:
  /// A new folder named after `label` (by default the running test) with a unique ending.
  explicit TempDir(const std::string& label = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return dir_; }
  std::string Dir() const { return dir_.string(); }
  /// Writes `text` to `relative` inside the folder, making the folders on the way; returns the
  /// file's path.
  std::string Write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path dir_;
};

/// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace testing_support
