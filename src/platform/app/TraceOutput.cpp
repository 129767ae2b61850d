/*
 * Connects a trace to one stream at a time. Closing flushes, detaches the trace and only then
 * destroys the file, so the trace is not left pointing at a dead stream.
 */
#include "platform/app/TraceOutput.h"

#include <iostream>

namespace engine {

std::string TraceOutput::Open(const std::string& path, Trace& trace) {
  // Even a failed open therefore ends the previous output.
  Close();
  if (!path.empty() && path != "-") {
    file_ = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*file_) {
      file_.reset();
      return "cannot write the trace file " + path;
    }
    out_ = file_.get();
  } else {
    out_ = &std::cout;
  }
  trace_ = &trace;
  trace.Attach(out_);
  return {};
}

TraceOutput::~TraceOutput() {
  Close();
}

void TraceOutput::Flush() {
  if (out_) out_->flush();
}

void TraceOutput::Close() {
  if (out_) out_->flush();
  if (trace_) trace_->Attach(nullptr);
  trace_ = nullptr;
  out_ = nullptr;
  file_.reset();
}

}  // namespace engine
