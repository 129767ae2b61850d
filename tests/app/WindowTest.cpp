// The game in a real window on a private X server, driven by xdotool as a player drives it:
// keys and pointer clicks go through the window system, and the outcome is read from what the
// game writes (its publisher log, its store).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/Store.h"
#include "support/TempDir.h"

namespace {

// The shell command that plays `actions` (xdotool commands separated by ';') at the game started
// with `args`; the game keeps its store and publisher log in `dir`, its home is that folder, and
// what it prints goes to dir/out.
std::string InWindowCommand(const std::string& dir, const std::string& actions,
                            const std::string& args) {
  return "HOME=" + dir + " XDG_DATA_HOME=" + dir + "/data " +
         "LSAN_OPTIONS=suppressions=" + RICOCHET_TEST_SUPPORT_DIR + "/lsan-window.supp " +
         RICOCHET_TEST_SUPPORT_DIR + "/in_window.sh " + RICOCHET_BINARY + " '" + actions +
         "' --store " + dir + "/store.sqlite " + args + " >" + dir + "/out 2>&1";
}

int ExitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The trace lines that hold every one of `parts`.
std::vector<std::string> Matching(const std::vector<std::string>& lines,
                                  std::initializer_list<const char*> parts) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    bool all = true;
    for (const char* p : parts) all = all && l.find(p) != std::string::npos;
    if (all) out.push_back(l);
  }
  return out;
}

// The x of a placement record's position.
double PositionX(const std::string& line) {
  size_t at = line.find("\"position\":[");
  return at == std::string::npos ? 0 : std::stod(line.substr(at + 12));
}

class InWindow : public ::testing::Test {
 protected:
  // Plays `actions` at the game started with `args`, in this test's folder.
  int Play(const std::string& actions, const std::string& args) {
    return ExitStatus(std::system(InWindowCommand(dir_.Dir(), actions, args).c_str()));
  }
  std::string PublisherLog() const {
    return testing_support::ReadFile(dir_.Dir() + "/publisher.jsonl");
  }
  // An action that waits until the level scene is live in the game started with Traced().
  std::string WaitForLevel() const {
    return "waitfor " + dir_.Dir() + "/trace.jsonl \"type\":\"scene\",\"index\":1;";
  }
  std::string WaitForPublisher(const std::string& text) const {
    return "waitfor " + dir_.Dir() + "/publisher.jsonl " + text + ";";
  }
  std::string Traced(const std::string& args) const {
    return args + " --trace " + dir_.Dir() + "/trace.jsonl";
  }
  std::string Output() const { return testing_support::ReadFile(dir_.Dir() + "/out"); }

  testing_support::TempDir dir_;
};

}  // namespace

TEST_F(InWindow, DevKeysWinAndLoseTheLevel) {
  struct Case {
    const char* key;
    const char* result;  // the level end the publisher hears
  };
  const Case cases[] = {{"w", "\"win\""}, {"l", "\"lose\""}};
  for (const Case& c : cases) {
    std::remove((dir_.Dir() + "/publisher.jsonl").c_str());
    std::remove((dir_.Dir() + "/trace.jsonl").c_str());
    ASSERT_EQ(Play(WaitForLevel() + " key " + c.key + ";" + WaitForPublisher(c.result),
                   Traced("--dev --scene 1")),
              0)
        << Output();
    std::string log = PublisherLog();
    EXPECT_NE(log.find("\"call\":\"RaiseLevelFinishedEvent\""), std::string::npos)
        << "key " << c.key << ": " << log;
    EXPECT_NE(log.find(c.result), std::string::npos) << "key " << c.key << ": " << log;
  }
}

TEST_F(InWindow, ANewStoreIsMadeWhileTheFirstLevelShowsAndKeepsItsFirstWrites) {
  // The file is there while the game runs, not only once it ends (copy fails on a missing file).
  const std::string store = dir_.Dir() + "/store.sqlite";
  ASSERT_EQ(Play(WaitForLevel() + " waitfile " + store + "; copy " + store + " " + dir_.Dir() +
                     "/during.sqlite",
                 Traced("")),
            0)
      << Output();
  engine::Store after(store, [](const std::string& line) { ADD_FAILURE() << line; });
  EXPECT_EQ(after.GetInt("currentLevel"), 1) << "the first frame's write";
}

TEST_F(InWindow, WithoutDevTheKeysDoNothing) {
  ASSERT_EQ(Play(WaitForLevel() + " key w; key l; sleep 0.5", Traced("--scene 1")), 0) << Output();
  EXPECT_EQ(PublisherLog().find("RaiseLevelFinishedEvent"), std::string::npos) << PublisherLog();
}

TEST_F(InWindow, AFixedFrameTimePlaysAsTheHeadlessRunDoes) {
  // With --dt every step of the game is that long (one per as much real time), so the bot's game
  // in the window is the headless one: the first wall hit comes at the same time and place.
  ASSERT_EQ(Play("waitfor " + dir_.Dir() + "/trace.jsonl BallDecal; sleep 0.2",
                 Traced("--autoplay --dt 0.02 --scene 1")),
            0)
      << Output();
  auto firstDecal = [](const std::string& trace) {
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
      if (line.find("\"entity\":\"BallDecal\"") != std::string::npos &&
          line.find("\"type\":\"spawn\"") != std::string::npos)
        return line;
    return std::string();
  };
  std::string windowed = firstDecal(testing_support::ReadFile(dir_.Dir() + "/trace.jsonl"));
  ASSERT_FALSE(windowed.empty()) << Output();
  std::string headless = dir_.Dir() + "/headless.jsonl";
  std::string cmd = std::string(RICOCHET_BINARY) + " --headless --autoplay --dt 0.02 --scene 1" +
                    " --seconds 20 --store " + dir_.Dir() + "/headless.sqlite --trace " + headless;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(windowed, firstDecal(testing_support::ReadFile(headless)));
}

TEST_F(InWindow, ADragMovesThePlayerAsFarAsHeadlessAtSixtyUpdatesASecond) {
  // The drag: pressed at (70, 700) of the 540x960 window (from its top left), 20 moves of 20 px
  // to the right, released where it ended. The press and the release come a moment apart from
  // the moves, as a finger's do, so that every move falls in a frame where the pointer is held.
  const int x0 = 70, y0 = 700, moves = 20, dx = 20;
  std::string drag = "mousemove --window WINDOW " + std::to_string(x0) + " " + std::to_string(y0) +
                     " mousedown 1 sleep 0.3";
  for (int i = 0; i < moves; ++i)
    drag += " mousemove_relative " + std::to_string(dx) + " 0 sleep 0.03";
  drag += " sleep 0.3 mouseup 1";
  const std::string trace = dir_.Dir() + "/trace.jsonl";
  const std::string before = dir_.Dir() + "/before.jsonl", after = dir_.Dir() + "/after.jsonl";
  ASSERT_EQ(Play(WaitForLevel() + "sleep 1; copy " + trace + " " + before + ";" + drag +
                     "; sleep 2; copy " + trace + " " + after,
                 Traced("--scene 1 --screen 540x960 --watch Player")),
            0)
      << Output();

  // Game updates (one Player placement each) over the real seconds between the two copies.
  auto updates = [](const std::string& file) {
    return Matching(Lines(testing_support::ReadFile(file)), {"\"placement\"", "\"Player\""});
  };
  auto seconds = [](const std::string& file) {
    return std::stod(testing_support::ReadFile(file + ".time"));
  };
  std::vector<std::string> early = updates(before), late = updates(after);
  ASSERT_FALSE(early.empty()) << Output();
  ASSERT_GT(late.size(), early.size()) << Output();
  double rate =
      static_cast<double>(late.size() - early.size()) / (seconds(after) - seconds(before));
  EXPECT_LE(rate, 62) << "game updates a second";

  // The same drag in a headless run at the window's size, at its default 1/60 s: the pointer's
  // y from the bottom, the moves 50 ms apart.
  const std::string script = dir_.Dir() + "/drag.jsonl";
  {
    std::ofstream out(script);
    const int y = 960 - y0;
    out << "{\"t\":1,\"down\":[" << x0 << "," << y << "]}\n";
    for (int i = 1; i <= moves; ++i)
      out << "{\"t\":" << 1.25 + 0.05 * i << ",\"move\":[" << x0 + dx * i << "," << y << "]}\n";
    out << "{\"t\":" << 1.6 + 0.05 * moves << ",\"up\":true}\n";
  }
  const std::string headless = dir_.Dir() + "/headless.jsonl";
  std::string cmd = std::string(RICOCHET_BINARY) +
                    " --headless --scene 1 --screen 540x960 --seconds 3 --watch Player --input " +
                    script + " --trace " + headless + " 2>" + dir_.Dir() + "/headless.err";
  ASSERT_EQ(ExitStatus(std::system(cmd.c_str())), 0)
      << testing_support::ReadFile(dir_.Dir() + "/headless.err");
  std::vector<std::string> reference = updates(headless);
  ASSERT_FALSE(reference.empty());
  double expected = PositionX(reference.back()) - PositionX(reference.front());
  ASSERT_GT(expected, 1) << "the drag moves the player well across";
  double moved = PositionX(updates(trace).back()) - PositionX(early.back());
  EXPECT_NEAR(moved, expected, 0.02 * expected);
}

// The bot plays each level in a window as it does headless, at the same screen size: it wins
// every level it wins there, and the trace up to the win is the headless one, line for line.
// The levels play in parallel, each on its own X server, in real time: as long as the longest
// win (about 70 s), and a small window keeps the software drawing cheap.
TEST_F(InWindow, TheBotWinsEveryLevelItWinsHeadless) {
  engine::EngineOptions o;
  o.levelsDir = RICOCHET_LEVELS_DIR;
  o.storePath = ":memory:";
  o.echoLog = false;
  engine::Engine engine(o);
  ASSERT_EQ(engine.LoadSceneList(), "");
  const int levels = static_cast<int>(engine.Scenes().size()) - 1;  // scene 0 is the entry
  ASSERT_GT(levels, 0);
  const std::string args = " --autoplay --screen 270x480";

  auto folder = [&](int level) { return dir_.Dir() + "/level" + std::to_string(level); };
  // A command run in the background that leaves its exit status in `statusFile`.
  auto background = [](const std::string& command, const std::string& statusFile) {
    return "(" + command + "; echo $? >" + statusFile + ") & ";
  };
  auto together = [](const std::string& commands) {
    return ExitStatus(std::system((commands + "wait").c_str()));
  };
  std::string runs;
  for (int level = 1; level <= levels; ++level) {
    std::filesystem::create_directories(folder(level));
    runs += background(std::string(RICOCHET_BINARY) + " --headless --seconds 150 --scene " +
                           std::to_string(level) + args + " --trace " + folder(level) +
                           "/headless.jsonl",
                       folder(level) + "/headless.status");
  }
  ASSERT_EQ(together(runs), 0);

  std::string all;
  std::vector<std::string> wins;  // per level, the headless win's line, or "" when not won
  for (int level = 1; level <= levels; ++level) {
    std::string dir = folder(level);
    ASSERT_EQ(testing_support::ReadFile(dir + "/headless.status"), "0\n") << "level " << level;
    std::vector<std::string> ends = Matching(
        Lines(testing_support::ReadFile(dir + "/headless.jsonl")), {"RaiseLevelFinishedEvent"});
    wins.push_back(!ends.empty() && ends[0].find("\"win\"") != std::string::npos ? ends[0] : "");
    if (wins.back().empty()) continue;
    std::string trace = dir + "/trace.jsonl";
    all +=
        background(InWindowCommand(dir, "waitfor " + trace + " RaiseLevelFinishedEvent 300",
                                   "--scene " + std::to_string(level) + args + " --trace " + trace),
                   dir + "/status");
  }
  ASSERT_FALSE(all.empty()) << "the bot wins no level headless";
  ASSERT_EQ(together(all), 0);

  for (int level = 1; level <= levels; ++level) {
    if (wins[level - 1].empty()) continue;
    std::string dir = folder(level);
    EXPECT_EQ(testing_support::ReadFile(dir + "/status"), "0\n")
        << "level " << level << ": " << testing_support::ReadFile(dir + "/out");
    std::vector<std::string> windowed = Lines(testing_support::ReadFile(dir + "/trace.jsonl"));
    std::vector<std::string> headless = Lines(testing_support::ReadFile(dir + "/headless.jsonl"));
    std::vector<std::string> ends = Matching(windowed, {"RaiseLevelFinishedEvent"});
    ASSERT_FALSE(ends.empty()) << "level " << level << " has no outcome in the window";
    EXPECT_EQ(ends[0], wins[level - 1]) << "level " << level;
    // Line for line up to the win (the window's trace goes on until it quits).
    size_t upTo = 0;
    while (upTo < headless.size() && headless[upTo] != wins[level - 1]) ++upTo;
    ASSERT_GT(windowed.size(), upTo) << "level " << level;
    for (size_t i = 0; i <= upTo; ++i)
      ASSERT_EQ(windowed[i], headless[i]) << "level " << level << ", trace line " << i + 1;
  }
}

TEST_F(InWindow, AWideWindowTakesTapsInItsPortraitPictureOnly) {
  // A 1000x400 window: the picture is 300 pixels wide in the middle, with bars of 350 beside it.
  const std::string resize = "windowsize --sync WINDOW 1000 400; sleep 0.5;";
  const std::string trace = dir_.Dir() + "/trace.jsonl";
  ASSERT_EQ(Play(WaitForLevel() + resize + "mousemove --window WINDOW 30 200 click 1;" +
                     "mousemove --window WINDOW 975 380 click 1; sleep 1",
                 Traced("--screen 1000x400 --scene 1")),
            0)
      << Output();
  EXPECT_EQ(testing_support::ReadFile(trace).find("onGameStart"), std::string::npos)
      << "clicks on the bars start nothing";
  std::remove(trace.c_str());
  ASSERT_EQ(Play(WaitForLevel() + resize + "mousemove --window WINDOW 500 200 click 1;" +
                     "waitfor " + trace + " onGameStart",
                 Traced("--screen 1000x400 --scene 1")),
            0)
      << Output();
  EXPECT_NE(testing_support::ReadFile(trace).find("onGameStart"), std::string::npos)
      << "a click in the picture starts the level";
}

// An attempt played in the window with the mouse is recorded; replayed headless it writes the
// window's trace again, and replayed in the window too, with its keys: P pauses (nothing
// advances), N steps one frame, D plays at double speed.
TEST_F(InWindow, AnAttemptInTheWindowReplaysTheSameHeadlessAndInTheWindow) {
  const std::string dir = dir_.Dir(), replay = dir + "/attempt.replay";
  const std::string drag =
      "mousemove --window WINDOW 270 700 click 1; sleep 1; mousemove --window WINDOW 100 700 "
      "mousedown 1 sleep 0.3 mousemove_relative 20 0 sleep 0.05 mousemove_relative 25 0 sleep "
      "0.05 mousemove_relative 30 0 sleep 0.3 mouseup 1; sleep 1";
  ASSERT_EQ(Play(WaitForLevel() + "sleep 0.5;" + drag,
                 Traced("--scene 1 --screen 540x960 --watch Player --record " + replay)),
            0)
      << Output();
  const std::string played = testing_support::ReadFile(dir + "/trace.jsonl");
  ASSERT_NE(played.find("onGameStart"), std::string::npos) << "the click started the level";

  const std::string headless = dir + "/headless.jsonl";
  std::string cmd = std::string(RICOCHET_BINARY) + " --headless --watch Player --replay " + replay +
                    " --trace " + headless + " 2>" + dir + "/headless.err";
  ASSERT_EQ(ExitStatus(std::system(cmd.c_str())), 0)
      << testing_support::ReadFile(dir + "/headless.err");
  EXPECT_EQ(testing_support::ReadFile(headless), played);

  const std::string replayed = dir + "/replayed.jsonl";
  const std::string paused1 = dir + "/paused1.jsonl", paused2 = dir + "/paused2.jsonl",
                    stepped = dir + "/stepped.jsonl";
  ASSERT_EQ(Play("waitfor " + replayed + " \"type\":\"scene\"; key p; sleep 0.5; copy " + replayed +
                     " " + paused1 + "; sleep 1; copy " + replayed + " " + paused2 +
                     "; key n; sleep 0.2; key n; sleep 0.5; copy " + replayed + " " + stepped +
                     "; key p; key d; sleep 5",
                 "--watch Player --replay " + replay + " --trace " + replayed),
            0)
      << Output();
  auto frames = [](const std::string& file) {
    return Matching(Lines(testing_support::ReadFile(file)), {"\"placement\"", "\"Player\""}).size();
  };
  EXPECT_EQ(frames(paused2), frames(paused1)) << "nothing advances while paused";
  EXPECT_EQ(frames(stepped), frames(paused2) + 2) << "N steps one frame";
  EXPECT_EQ(testing_support::ReadFile(replayed), played);
}

// WATCH AGAIN clicked with the mouse on either screen plays the attempt again in the window and
// brings the screen back; then the screen's own button, clicked, does what it always does. The
// publisher hears of the attempt once.
TEST_F(InWindow, WatchAgainPlaysTheAttemptThenTheScreensButtonWorks) {
  struct Case {
    const char* key;     // the developer key that ends the level
    const char* screen;  // the screen's template, as spawned in the trace
    const char* next;    // the scene its button loads
  } cases[] = {
      {"l", "templates/failure_screen.json", "\"type\":\"scene\",\"index\":1"},
      {"w", "templates/success_screen.json", "\"type\":\"scene\",\"index\":2"},
  };
  const std::string trace = dir_.Dir() + "/trace.jsonl";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::remove(trace.c_str());
    std::remove((dir_.Dir() + "/publisher.jsonl").c_str());
    std::remove((dir_.Dir() + "/store.sqlite").c_str());
    // In the 540x960 window the screen's button is centred at 270,605 and WATCH AGAIN at 270,738.
    const std::string actions =
        WaitForLevel() + "sleep 0.5; mousemove --window WINDOW 270 700 click 1; sleep 0.5; key " +
        c.key + "; waitfor " + trace + " " + c.screen + "; sleep 1.5;" +
        "mousemove --window WINDOW 270 738 click 1; waitfor " + trace +
        " \"type\":\"watch_end\"; sleep 0.3; mousemove --window WINDOW 270 605 click 1; "
        "waitcount " +
        trace + " \"type\":\"scene\" 3; sleep 0.3";
    ASSERT_EQ(Play(actions, Traced("--dev --scene 1")), 0) << Output();
    const std::vector<std::string> lines = Lines(testing_support::ReadFile(trace));
    const std::vector<std::string> scenes = Matching(lines, {"\"type\":\"scene\""});
    ASSERT_EQ(scenes.size(), 3u) << "the level, its watch, and what the button loads";
    EXPECT_NE(scenes[1].find("\"t\":0.0,"), std::string::npos)
        << "the watch starts the attempt over";
    EXPECT_NE(scenes[2].find(c.next), std::string::npos);
    EXPECT_EQ(Matching(lines, {c.screen}).size(), 2u) << "the screen came back after the watch";
    const std::vector<std::string> publisher = Lines(PublisherLog());
    EXPECT_EQ(Matching(publisher, {"RaiseLevelStartEvent"}).size(), 1u) << PublisherLog();
    EXPECT_EQ(Matching(publisher, {"RaiseLevelFinishedEvent"}).size(), 1u) << PublisherLog();
  }
}
