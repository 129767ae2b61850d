// Reload while designing: an edit of the level's file, or of a template it uses, rebuilds the
// level; a bad edit keeps the running level and gives the loader's error line until it is fixed;
// an edit the level validator finds fault with is played, and its lines are shown below the HUD.

#include "game/LevelReloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIText.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;
using testing_support::TestGame;

namespace {

class EditedLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique to this process and test: two runs on one machine never share it.
    dir_ = fs::temp_directory_path() /
           ("ricochet-reload-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "templates");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes the file with a write time later than any before, so the change shows at once.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(dir_ / rel) << text;
    fs::last_write_time(dir_ / rel,
                        fs::file_time_type::clock::now() + std::chrono::seconds(++bump_));
  }
  std::string Path(const std::string& rel) const { return (dir_ / rel).string(); }
  static std::string Level(const std::string& text) {
    return R"({"extends": "templates/arena.json", "edits": {"label": {"fields": {"UIText": {"text": ")" +
           text + R"("}}}}})";
  }
  static std::string Arena(const std::string& name) {
    return R"({"entities": [{"id": "label", "name": ")" + name +
           R"(", "components": [{"type": "UIText", "text": "arena"}]}]})";
  }
  // The level "first" on its arena, running.
  TestGame& Start() {
    Write("templates/arena.json", Arena("Label"));
    Write("level.json", Level("first"));
    game_ = std::make_unique<TestGame>(dir_.string());
    EXPECT_EQ(game_->E().LoadScenePath(Path("level.json")), "");
    return *game_;
  }
  fs::path dir_;
  int bump_ = 0;
  std::unique_ptr<TestGame> game_;
};

std::string Text(engine::Engine& e, const std::string& name) {
  engine::Entity* label = e.ActiveScene()->Find(name);
  return label ? label->GetComponent<engine::UIText>()->text : "(none)";
}

}  // namespace

TEST_F(EditedLevel, EditsOfTheLevelAndItsTemplateRebuildItAndBadOnesKeepIt) {
  TestGame& g = Start();
  game::LevelReloader reloader(g.E());
  EXPECT_FALSE(reloader.Poll(1)) << "nothing changed";

  Write("level.json", Level("second"));
  EXPECT_TRUE(reloader.Poll(1));
  EXPECT_EQ(Text(g.E(), "Label"), "second");
  g.Run(2);

  Write("templates/arena.json", Arena("Renamed"));
  EXPECT_TRUE(reloader.Poll(1)) << "a template the level extends changed";
  EXPECT_EQ(Text(g.E(), "Renamed"), "second");

  // A bad value: the running level stays, the error names file, entity, component and field.
  Write("level.json", R"({"extends": "templates/arena.json",
    "edits": {"label": {"fields": {"UIText": {"text": 5}}}}})");
  engine::Scene* running = g.E().ActiveScene();
  EXPECT_FALSE(reloader.Poll(1));
  EXPECT_EQ(g.E().ActiveScene(), running);
  EXPECT_EQ(Text(g.E(), "Renamed"), "second");
  EXPECT_NE(reloader.Error().find("level.json: entity 'Renamed', component 'UIText', field 'text'"),
            std::string::npos)
      << reloader.Error();
  engine::Overlay overlay;
  reloader.Draw(overlay, 540, 960);
  ASSERT_GE(overlay.Labels().size(), 2u) << "the long line is broken into rows";
  std::string shown;
  for (const engine::OverlayLabel& l : overlay.Labels()) shown += l.text;
  EXPECT_EQ(shown, "reload failed: " + reloader.Error()) << "nothing of the line is lost";
  EXPECT_FALSE(reloader.Poll(1)) << "the bad edit is tried once, not on every poll";
  g.Run(2);

  Write("level.json", Level("fixed"));
  EXPECT_TRUE(reloader.Poll(1));
  EXPECT_EQ(reloader.Error(), "");
  EXPECT_EQ(Text(g.E(), "Renamed"), "fixed");
  engine::Overlay clean;
  reloader.Draw(clean, 540, 960);
  EXPECT_TRUE(clean.Labels().empty());
}

TEST_F(EditedLevel, ItLooksAtTheFilesOnlyEveryFewFrames) {
  TestGame& g = Start();
  game::LevelReloader reloader(g.E());
  reloader.Poll(3);
  Write("level.json", Level("second"));
  EXPECT_FALSE(reloader.Poll(3));
  EXPECT_TRUE(reloader.Poll(3));
  EXPECT_EQ(Text(g.E(), "Label"), "second");
}

namespace {

// The game's own levels, copied into a folder of the test's own, with level 4 (four cubes)
// running.
class EditedGameLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(RICOCHET_LEVELS_DIR, tmp_.Path(), fs::copy_options::recursive);
    level_ = testing_support::ReadFile(tmp_.Path() / "level04.json");
    game_ = std::make_unique<TestGame>(tmp_.Dir());
    ASSERT_EQ(game_->E().LoadScenePath((tmp_.Path() / "level04.json").string()), "");
  }
  // Saves level 4 with `from` replaced by `to`, later than any save before.
  void Save(const std::string& from, const std::string& to) {
    std::string text = level_;
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    tmp_.Write("level04.json", text);
    fs::last_write_time(tmp_.Path() / "level04.json",
                        fs::file_time_type::clock::now() + std::chrono::seconds(++bump_));
  }
  testing_support::TempDir tmp_;
  std::string level_;
  int bump_ = 0;
  std::unique_ptr<TestGame> game_;
};

// The screen rectangle of the canvas element `name`, top-down: {top, bottom} in pixels.
std::pair<float, float> TopDown(engine::Engine& e, const std::string& name, int w, int h) {
  engine::Entity* el = e.ActiveScene()->Find(name);
  EXPECT_NE(el, nullptr) << name;
  std::optional<engine::Rect> r = el ? engine::ScreenRect(*el, w, h) : std::nullopt;
  return r ? std::pair{h - r->max.y, h - r->min.y} : std::pair{0.f, 0.f};
}

}  // namespace

TEST_F(EditedGameLevel, ACountTheWavesCannotMeetIsPlayedAndItsLineShownBelowTheHud) {
  engine::Engine& e = game_->E();
  game::LevelReloader reloader(e);
  EXPECT_TRUE(reloader.Problems().empty()) << reloader.Problems().front();
  game_->Run(2);

  Save("\"enemiesCount\": 4", "\"enemiesCount\": 5");
  engine::Scene* before = e.ActiveScene();
  EXPECT_TRUE(reloader.Poll(1)) << "the edit is played: the level on screen is the file's";
  EXPECT_NE(e.ActiveScene(), before);
  EXPECT_EQ(reloader.Error(), "");
  ASSERT_EQ(reloader.Problems().size(), 1u);
  const std::string line = reloader.Problems()[0];
  EXPECT_NE(line.find("level04.json: entity 'Enemies', component 'EnemyController', field "
                      "'enemiesCount': 5, but the level has 4 cubes"),
            std::string::npos)
      << line;

  struct Screen {
    int w, h;
  };
  for (Screen sc : {Screen{540, 960}, Screen{300, 1000}, Screen{1200, 500}}) {
    SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
    engine::Overlay overlay;
    reloader.Draw(overlay, sc.w, sc.h);
    const auto& labels = overlay.Labels();
    ASSERT_GE(labels.size(), 3u) << "a plate, the heading and the line";
    const engine::OverlayLabel& plate = labels[0];
    EXPECT_GT(plate.background.a, 0.8f) << "a plate that reads over any scene";
    EXPECT_EQ(plate.x, 0.f);
    EXPECT_EQ(plate.width, static_cast<float>(sc.w));
    std::string shown;
    for (size_t i = 1; i < labels.size(); ++i) {
      const engine::OverlayLabel& l = labels[i];
      EXPECT_GE(l.x, plate.x);
      EXPECT_LE(l.x + l.width, plate.x + plate.width) << "rows wrapped to the screen's width";
      EXPECT_GE(l.y, plate.y);
      EXPECT_LE(l.y + l.height, plate.y + plate.height) << "every row on the plate";
      shown += l.text;
    }
    EXPECT_NE(shown.find("- " + line), std::string::npos) << "the whole line, over its rows";
    // Clear of the HUD: the plate starts below the title, the score and the settings icon and
    // ends above the speed bar.
    for (const char* hud : {"LevelName", "Score", "SettingsIcon"})
      EXPECT_GE(plate.y, TopDown(e, hud, sc.w, sc.h).second) << hud;
    EXPECT_LE(plate.y + plate.height, TopDown(e, "SpeedBar", sc.w, sc.h).first);
  }

  Save("\"enemiesCount\": 4", "\"enemiesCount\": 4");
  EXPECT_TRUE(reloader.Poll(1));
  EXPECT_TRUE(reloader.Problems().empty());
  engine::Overlay clean;
  reloader.Draw(clean, 540, 960);
  EXPECT_TRUE(clean.Labels().empty());
}

TEST_F(EditedGameLevel, EveryLevelThatGoesLiveIsCheckedToo) {
  engine::Engine& e = game_->E();
  Save("\"enemiesCount\": 4", "\"enemiesCount\": 5");
  ASSERT_EQ(e.LoadScenePath((tmp_.Path() / "level04.json").string()), "");
  game::LevelReloader reloader(e);
  EXPECT_EQ(reloader.Problems().size(), 1u) << "the level the game opened with";

  // The game moves on to another level by itself (a next-level button, say): the lines of the
  // one before go, and the new one is checked between frames.
  ASSERT_EQ(e.LoadScenePath((tmp_.Path() / "level02.json").string()), "");
  EXPECT_TRUE(reloader.Problems().empty());
  ASSERT_EQ(e.LoadScenePath((tmp_.Path() / "level04.json").string()), "");
  EXPECT_FALSE(reloader.Poll(100)) << "nothing to rebuild";
  ASSERT_EQ(reloader.Problems().size(), 1u);
  EXPECT_NE(reloader.Problems()[0].find("'enemiesCount': 5"), std::string::npos);
}
