// Fuzzes the level loader with a scene file and the template files it uses, then plays a few
// frames of whatever loaded. The input is the scene's text, optionally followed by files, each
// introduced by a line "#file RELATIVE/PATH.json" (such a line cannot occur inside JSON).

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "game/GameSession.h"
#include "platform/core/Engine.h"

namespace {

constexpr const char* kMarker = "\n#file ";
constexpr size_t kMaxFiles = 16;

// A path the input may name: relative, inside the levels folder, plain characters only.
bool SafePath(const std::string& p) {
  if (p.empty() || p.size() > 64 || p[0] == '/' || p.find("..") != std::string::npos)
    return false;
  for (char c : p)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
          c == '/'))
      return false;
  return true;
}

game::GameSession& Session() {
  static std::unique_ptr<game::GameSession> session = [] {
    engine::EngineOptions o;
    o.levelsDir = (fuzz::WorkDir() / "levels").string();
    o.storePath = ":memory:";
    o.echoLog = false;
    return std::make_unique<game::GameSession>(o);
  }();
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path levels = fuzz::WorkDir() / "levels";
  std::error_code ec;
  std::filesystem::remove_all(levels, ec);
  std::filesystem::create_directories(levels / "templates");

  size_t end = input.find(kMarker);
  const std::string scene = input.substr(0, end);
  std::vector<std::string> written;
  while (end != std::string::npos && written.size() < kMaxFiles) {
    size_t nameStart = end + std::char_traits<char>::length(kMarker);
    size_t nameEnd = input.find('\n', nameStart);
    if (nameEnd == std::string::npos) break;
    std::string name = input.substr(nameStart, nameEnd - nameStart);
    end = input.find(kMarker, nameEnd);
    std::string text = input.substr(nameEnd + 1, end == std::string::npos ? end : end - nameEnd - 1);
    if (!SafePath(name)) continue;
    fuzz::WriteFile("levels/" + name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    written.push_back(name);
  }
  std::string path = fuzz::WriteFile("levels/scene.json",
                                     reinterpret_cast<const uint8_t*>(scene.data()), scene.size());

  engine::Engine& engine = Session().GetEngine();
  if (engine.LoadScenePath(path).empty()) {
    // What loaded must also play: components start and run.
    for (int i = 0; i < 3; ++i) engine.Frame(1.f / 60.f);
  }
  return 0;
}
