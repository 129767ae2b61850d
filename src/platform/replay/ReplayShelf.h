#pragma once
// The last attempts kept as replay files in one folder (beside the store); older ones go.

#include <string>
#include <vector>

#include "platform/replay/Replay.h"

namespace engine {

class ReplayShelf {
 public:
  /// Keeps at most `keep` replays in `dir` (made when the first is put).
  explicit ReplayShelf(std::string dir, size_t keep = 20);
  /// Writes the replay as the newest and drops the oldest beyond the limit. Returns "" or an
  /// error line.
  std::string Put(const Replay& replay);
  const std::string& Dir() const { return dir_; }
  /// The replay files kept, oldest first.
  std::vector<std::string> Files() const;

 private:
  std::string dir_;
  size_t keep_;
};

}  // namespace engine
