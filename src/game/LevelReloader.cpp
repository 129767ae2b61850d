#include "game/LevelReloader.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "game/LevelValidator.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIText.h"

namespace game {

namespace {

std::filesystem::file_time_type WriteTime(const std::string& path) {
  std::error_code ec;
  auto t = std::filesystem::last_write_time(path, ec);
  return ec ? std::filesystem::file_time_type::min() : t;
}

constexpr int kFontSize = 16;
// Text inset from the plate's edges, and the gap between the HUD and the plate, in pixels.
constexpr float kPad = 8;
const engine::Color kPlate{0.04f, 0.05f, 0.08f, 0.88f};
const engine::Color kErrorColor{1, 0.4f, 0.35f, 1};
const engine::Color kProblemColor{1, 0.8f, 0.35f, 1};

// Pixels from the top of the screen to the bottom of the lowest UI element pinned to the top
// edge of its parent (the title, the score, the settings icon): the plate goes below them. The
// full-screen tap-to-start overlay, the captions in the middle and the speed bar at the bottom
// are laid out from other anchors and do not count.
float TopHudBottom(const engine::Scene& scene, int width, int height) {
  float bottom = 0;
  for (const engine::Entity* e : engine::UIDrawOrder(scene)) {
    const auto* rect = e->GetComponent<engine::RectTransform>();
    if (!rect || rect->anchorMin.y < 1 || rect->anchorMax.y < 1) continue;
    const auto* text = e->GetComponent<engine::UIText>();
    const auto* image = e->GetComponent<engine::UIImage>();
    const bool drawn = (text && !text->text.empty() && text->color.a > 0) ||
                       (image && image->color.a > 0 && image->fillAmount > 0);
    if (!drawn) continue;
    if (std::optional<engine::Rect> r = engine::ScreenRect(*e, width, height))
      bottom = std::max(bottom, static_cast<float>(height) - r->min.y);
  }
  return bottom;
}

}  // namespace

LevelReloader::LevelReloader(engine::Engine& engine) : engine_(engine) {
  // The files' times are taken as each level goes live, so that an edit made right after a
  // reload is not missed.
  engine_.AddSceneLoadedHook([this](engine::Scene& s) {
    Snapshot(s);
    if (reloading_) return;
    // Lines about another level's files no longer apply.
    error_.clear();
    problems_.clear();
    checkLive_ = true;
  });
  if (engine::Scene* s = engine_.ActiveScene()) {
    Snapshot(*s);
    problems_ = Build(*s).problems;
  }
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

LevelReloader::Trial LevelReloader::Build(const engine::Scene& scene) {
  // Built aside: the engine's own load keeps the running level on an error too, but only this
  // way is the error line at hand, and the validator looks at the level as its file builds it,
  // before anything has played, as `ricochet --validate` does.
  engine::Scene trial(engine_, scene.Name(), scene.Index(), scene.Path());
  Trial t;
  t.error = engine::SceneLoader::Load(engine_, trial, scene.Path(), engine_.Options().levelsDir);
  if (t.error.empty()) t.problems = LevelValidator::Check(trial, scene.Path());
  return t;
}

bool LevelReloader::Poll(int pollFrames) {
  engine::Scene* s = engine_.ActiveScene();
  if (s && checkLive_) {
    checkLive_ = false;
    problems_ = Build(*s).problems;
  }
  if (++calls_ < pollFrames) return false;
  calls_ = 0;
  if (!s || !Changed()) return false;
  Trial t = Build(*s);
  error_ = t.error;
  if (!error_.empty()) return false;
  const std::string path = s->Path();
  const int index = s->Index();
  reloading_ = true;
  error_ = index >= 0 ? engine_.LoadScene(index) : engine_.LoadScenePath(path);
  reloading_ = false;
  if (!error_.empty()) return false;
  problems_ = std::move(t.problems);
  return true;
}

void LevelReloader::Draw(engine::Overlay& overlay, int screenWidth, int screenHeight) const {
  if (error_.empty() && problems_.empty()) return;
  const engine::Scene* scene = engine_.ActiveScene();
  const float top = (scene ? TopHudBottom(*scene, screenWidth, screenHeight) : 0) + kPad;
  // Each line is long (file, entity, component, field, message): it goes in rows that fit the
  // plate. The rows are laid out first, so that the plate is drawn behind them at their height.
  engine::Overlay rows;
  engine::OverlayLabel row;
  row.x = kPad;
  row.y = top + kPad;
  row.width = static_cast<float>(screenWidth) - 2 * kPad;
  row.height = kFontSize * 1.4f;
  row.fontSize = kFontSize;
  if (!error_.empty()) {
    row.color = kErrorColor;
    row.y = rows.Paragraph(row, "reload failed: " + error_);
  }
  if (!problems_.empty()) {
    row.color = kProblemColor;
    row.y = rows.Paragraph(row, "level check:");
    for (const std::string& p : problems_) row.y = rows.Paragraph(row, "- " + p);
  }
  // The plate behind every row: the lines read over any scene.
  engine::OverlayLabel plate;
  plate.y = top;
  plate.width = static_cast<float>(screenWidth);
  plate.height = row.y + kPad - top;
  plate.background = kPlate;
  overlay.Label(plate);
  for (const engine::OverlayLabel& l : rows.Labels()) overlay.Label(l);
}

}  // namespace game
