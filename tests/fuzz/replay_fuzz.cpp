// Fuzzes the replay reader with arbitrary file contents, and with arbitrary bodies framed as a
// good file would be (so that the fields behind the checksum are reached too).

#include <cstdint>
#include <string>

#include "platform/replay/Replay.h"

namespace {

void Check(const std::string& bytes) {
  engine::Replay replay;
  std::string error = engine::DecodeReplay(bytes, replay);
  // A refusal is one line; a replay that is read writes itself back to the same replay.
  if (!error.empty()) {
    if (error.find('\n') != std::string::npos) __builtin_trap();
    return;
  }
  engine::Replay again;
  if (!engine::DecodeReplay(engine::EncodeReplay(replay), again).empty() || !(again == replay))
    __builtin_trap();
}

// The body with the magic, the format, its length and its checksum (docs/replays.md).
std::string Framed(const std::string& body) {
  std::string out = "RCRP";
  out.push_back(static_cast<char>(engine::kReplayFormat));
  for (uint64_t v = body.size();; v >>= 7) {
    out.push_back(static_cast<char>((v & 0x7f) | (v >= 0x80 ? 0x80 : 0)));
    if (v < 0x80) break;
  }
  uint32_t h = 2166136261u;
  for (char c : body) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  out += body;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(h >> (8 * i)));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes);
  Check(Framed(bytes));
  return 0;
}
