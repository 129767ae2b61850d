#pragma once
// The diagnostic log: one line per call, to stderr and to every attached sink (the trace).

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log {
 public:
  using Sink = std::function<void(const std::string& line)>;
  /// Writes one line. Safe from any callback.
  void Line(const std::string& line);
  /// Adds a receiver of every line (the headless trace, a test recorder).
  void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
  /// When false, lines go only to the sinks (tests keep their output clean).
  void SetEcho(bool echo) { echo_ = echo; }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<Sink> sinks_;
  std::vector<std::string> lines_;
  bool echo_ = true;
};

}  // namespace engine
