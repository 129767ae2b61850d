// Fuzzes the store opener with arbitrary file contents: a file that is not one of our stores
// leaves the store on defaults in memory and the file untouched.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/Store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    std::filesystem::remove(fuzz::WorkDir() / (std::string("store.sqlite") + suffix), ec);
  std::string path = fuzz::WriteFile("store.sqlite", data, size);
  {
    engine::Store store(path, [](const std::string&) {});
    store.GetInt("currentLevel", 1);
    store.GetBool("vibration", true);
    store.SetInt("currentLevel", store.GetInt("currentLevel", 1) + 1);
    if (!store.IsPersistent() && size > 0) {
      // Refused: the file must be exactly what it was.
      std::ifstream in(path, std::ios::binary);
      std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (now.size() != size || std::memcmp(now.data(), data, size) != 0) __builtin_trap();
    }
  }
  return 0;
}
