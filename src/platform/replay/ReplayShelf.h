#pragma once
// The last attempts kept as replay files in one folder (beside the store); older ones go.

#include <string>
#include <vector>

#include "platform/replay/Replay.h"

namespace engine {

class ReplayShelf {
 public:
  /// Keeps at most `keep` replays in `dir` (made when the first is put), named `prefix` and the
  /// time they were put.
  explicit ReplayShelf(std::string dir, size_t keep = 20, std::string prefix = "attempt-");
  /// Writes the replay as the newest and drops the oldest beyond the limit. Returns "" or an
  /// error line; `written`, when given, receives the file's path.
  std::string Put(const Replay& replay, std::string* written = nullptr);
  const std::string& Dir() const { return dir_; }
  /// The replay files kept, oldest first.
  std::vector<std::string> Files() const;

 private:
  std::string dir_;
  size_t keep_;
  std::string prefix_;
};

}  // namespace engine
