#pragma once
// Where a run's trace goes: a file, or standard output for "" and "-". Attaches the engine's
// trace while it lives and detaches (flushing) when it goes.

#include <fstream>
#include <memory>
#include <string>

#include "platform/services/Trace.h"

namespace engine {

class TraceOutput {
 public:
  /// Opens `path` (truncating it) or takes standard output; attaches `trace` to it on success.
  /// Returns an error line, or "".
  std::string Open(const std::string& path, Trace& trace);
  ~TraceOutput();
  /// Writes out what is buffered so far (nothing when no trace is open).
  void Flush();
  /// Writes out what is buffered and detaches the trace.
  void Close();

 private:
  std::unique_ptr<std::ofstream> file_;
  std::ostream* out_ = nullptr;
  Trace* trace_ = nullptr;
};

}  // namespace engine
