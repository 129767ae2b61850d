#include "platform/replay/ReplayShelf.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <utility>

namespace engine {

namespace {
namespace fs = std::filesystem;
constexpr const char* kSuffix = ".replay";
}  // namespace

ReplayShelf::ReplayShelf(std::string dir, size_t keep, std::string prefix)
    : dir_(std::move(dir)), keep_(keep), prefix_(std::move(prefix)) {}

std::vector<std::string> ReplayShelf::Files() const {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix_, 0) == 0 && name.size() > prefix_.size() + 7 &&
        name.compare(name.size() - 7, 7, kSuffix) == 0)
      files.push_back(it->path().string());
  }
  // The names sort by the time they were written.
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReplayShelf::Put(const Replay& replay, std::string* written) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) return "cannot make the replay folder " + dir_ + ": " + ec.message();
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // The attempts of one second get a rising number, so the names sort by when they were kept.
  // A number freed by a dropped replay is not used again: the name comes after every kept one.
  std::vector<std::string> kept = Files();
  std::string name;
  for (unsigned n = 0; n < 10000; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "-%04u", n);
    name = (fs::path(dir_) / (prefix_ + stamp + number + kSuffix)).string();
    if ((kept.empty() || name > kept.back()) && !fs::exists(name, ec)) break;
  }
  if (std::string error = WriteReplayFile(name, replay); !error.empty()) return error;
  if (written) *written = name;
  kept = Files();
  for (size_t i = 0; i + keep_ < kept.size(); ++i) fs::remove(kept[i], ec);
  return {};
}

}  // namespace engine
