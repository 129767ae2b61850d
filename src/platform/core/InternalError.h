#pragma once
// Internal errors met in play: a broken rule of the engine that no level data or input should
// reach. Unlike assert, a check holds in every build; what fails it is thrown, and the frame loop
// catches it (platform/replay/FaultGuard.h) and keeps the attempt's replay for whoever looks
// into it.

#include <stdexcept>

namespace engine {

class InternalError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// Throws InternalError(`what`) unless `ok`. May be called anywhere in a frame.
inline void Check(bool ok, const char* what) {
  if (!ok) throw InternalError(what);
}

}  // namespace engine
