// Fuzzes the store opener with arbitrary file contents: a file that is not one of our stores is
// kept byte for byte under the name the store moved it to, and a new store starts at the path;
// a file the store can neither read nor move is left untouched.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/Store.h"

namespace {

bool HoldsExactly(const std::string& path, const uint8_t* data, size_t size) {
  std::ifstream in(path, std::ios::binary);
  std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return now.size() == size && std::memcmp(now.data(), data, size) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The store file, its SQLite companions and the files set aside by earlier runs.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(fuzz::WorkDir(), ec))
    if (entry.path().filename().string().rfind("store", 0) == 0)
      std::filesystem::remove(entry.path(), ec);
  std::string path = fuzz::WriteFile("store.sqlite", data, size);
  {
    engine::Store store(path, [](const std::string&) {});
    store.GetInt("currentLevel", 1);
    store.GetBool("vibration", true);
    store.SetInt("currentLevel", store.GetInt("currentLevel", 1) + 1);
    if (!store.SetAsidePath().empty()) {
      // Refused and moved: the kept file must be exactly what it was, and the new store saves.
      if (!HoldsExactly(store.SetAsidePath(), data, size)) __builtin_trap();
      if (!store.IsPersistent()) __builtin_trap();
    } else if (!store.IsPersistent() && size > 0) {
      // Refused and not moved: the file must be exactly what it was.
      if (!HoldsExactly(path, data, size)) __builtin_trap();
    }
  }
  return 0;
}
