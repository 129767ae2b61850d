#include "game/LevelReloader.h"

#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/Overlay.h"

namespace game {

namespace {
std::filesystem::file_time_type WriteTime(const std::string& path) {
  std::error_code ec;
  auto t = std::filesystem::last_write_time(path, ec);
  return ec ? std::filesystem::file_time_type::min() : t;
}
}  // namespace

LevelReloader::LevelReloader(engine::Engine& engine) : engine_(engine) {
  // The files' times are taken as each level goes live, so that an edit made right after a
  // reload is not missed.
  engine_.AddSceneLoadedHook([this](engine::Scene& s) { Snapshot(s); });
  if (engine::Scene* s = engine_.ActiveScene()) Snapshot(*s);
}

void LevelReloader::Snapshot(const engine::Scene& scene) {
  files_.clear();
  for (const std::string& f : scene.SourceFiles()) files_.push_back({f, WriteTime(f)});
}

bool LevelReloader::Changed() {
  bool changed = false;
  for (Watched& w : files_) {
    auto t = WriteTime(w.path);
    if (t != w.time) {
      w.time = t;  // a bad edit is tried once, not on every poll
      changed = true;
    }
  }
  return changed;
}

bool LevelReloader::Poll(int pollFrames) {
  if (++calls_ < pollFrames) return false;
  calls_ = 0;
  engine::Scene* s = engine_.ActiveScene();
  if (!s || !Changed()) return false;
  // Build it aside first: the engine's own load keeps the running level on an error too, but
  // only this way is the error line at hand for the overlay.
  {
    engine::Scene trial(engine_, s->Name(), s->Index(), s->Path());
    error_ = engine::SceneLoader::Load(engine_, trial, s->Path(), engine_.Options().levelsDir);
  }
  if (!error_.empty()) return false;
  const std::string path = s->Path();
  const int index = s->Index();
  error_ = index >= 0 ? engine_.LoadScene(index) : engine_.LoadScenePath(path);
  return error_.empty();
}

void LevelReloader::DrawError(engine::Overlay& overlay, int screenWidth) const {
  if (error_.empty()) return;
  // The line is long (file, entity, component, field, message): it goes in rows that fit.
  constexpr int kFontSize = 16;
  engine::OverlayLabel row;
  row.x = 8;
  row.y = 40;
  row.width = static_cast<float>(screenWidth) - 16;
  row.height = kFontSize * 1.4f;
  row.fontSize = kFontSize;
  row.color = {1, 0.25f, 0.2f, 1};
  overlay.Paragraph(row, "reload failed: " + error_);
}

}  // namespace game
