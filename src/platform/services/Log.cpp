#include "platform/services/Log.h"

#include <cstdio>

namespace engine {

void Log::Line(const std::string& line) {
  // Keep a bounded history for tests and overlays; the trace holds the full record.
  if (lines_.size() >= 1000) lines_.erase(lines_.begin(), lines_.begin() + 500);
  lines_.push_back(line);
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  for (auto& s : sinks_) s(line);
}

}  // namespace engine
