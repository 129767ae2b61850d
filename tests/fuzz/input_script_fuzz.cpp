// Fuzzes the headless runner's input-script parser with arbitrary file contents.

#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "platform/app/HeadlessRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::WriteFile("input.jsonl", data, size);
  std::vector<engine::PointerAction> actions;
  std::string error = engine::ParseInputScript(path, actions);
  // A script is either refused with a reason or read whole, in time order.
  if (error.empty())
    for (size_t i = 1; i < actions.size(); ++i)
      if (actions[i].t < actions[i - 1].t) __builtin_trap();
  return 0;
}
