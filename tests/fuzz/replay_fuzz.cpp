// Fuzzes the replay reader with arbitrary file contents.

#include <cstdint>
#include <string>

#include "platform/replay/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  engine::Replay replay;
  std::string error = engine::DecodeReplay(bytes, replay);
  // A refusal is one line; a replay that is read writes itself back to the same replay.
  if (!error.empty()) {
    if (error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  engine::Replay again;
  if (!engine::DecodeReplay(engine::EncodeReplay(replay), again).empty() || !(again == replay))
    __builtin_trap();
  return 0;
}
