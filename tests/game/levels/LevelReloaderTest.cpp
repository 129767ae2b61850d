// Reload while designing: an edit of the level's file, or of a template it uses, rebuilds the
// level; a bad edit keeps the running level and gives the loader's error line until it is fixed.

#include "game/LevelReloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/UIText.h"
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
  reloader.DrawError(overlay, 540);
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
  reloader.DrawError(clean, 540);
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
