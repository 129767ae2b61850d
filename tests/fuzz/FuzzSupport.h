#pragma once
// What the fuzz targets share: a private temporary folder per process, and writing an input
// into a file there (the code under test reads files, as the game does).

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

/// A folder of this process's own, made once and removed at exit.
inline const std::filesystem::path& WorkDir() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ricochet-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    std::filesystem::path made = tmpl;
    static const std::filesystem::path forExit = made;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(forExit, ec);
    });
    return made;
  }();
  return dir;
}

/// Writes `size` bytes to `rel` under the work folder; returns the file's path.
inline std::string WriteFile(const std::string& rel, const uint8_t* data, size_t size) {
  std::filesystem::path p = WorkDir() / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return p.string();
}

}  // namespace fuzz
