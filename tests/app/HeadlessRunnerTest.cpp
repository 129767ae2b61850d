// The `ricochet --headless` command line: its errors, its trace and its determinism.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flow/LevelOrder.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// What one run of the binary leaves behind. The two output streams are kept apart so that a test
// can require one of them to be empty.
struct Result {
  int code;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  return testing_support::ReadFile(p);
}

// Runs the real binary as a child process, so a test covers the command line, the exit code and
// the written files together. Each run overwrites the out and err files of the one before, which
// is why Run reads them back before it returns.
class Runner : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path reaches the binary.
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }

  // The shell splits `args` at its spaces, so one string carries a whole command line, and a path
  // inside it must hold no spaces or shell characters.
  Result Run(const std::string& args) {
    std::string cmd = std::string(RICOCHET_BINARY) + " " + args + " >" + (dir_ / "out").string() +
                      " 2>" + (dir_ / "err").string();
    int status = std::system(cmd.c_str());
    // Takes the exit code out of the wait status that std::system returns: on Linux an exit code
    // of 2 arrives as 512.
    return {WEXITSTATUS(status), Slurp(dir_ / "out"), Slurp(dir_ / "err")};
  }

  testing_support::TempDir tmp_;  // a folder of this test's own
  // Initialized from tmp_, so it must stay declared after it: members are set up in the order of
  // their declaration.
  fs::path dir_ = tmp_.Path();
};

// Given by path and not by list index, so the trace reports this scene with index -1.
const std::string kMinimal = std::string(RICOCHET_LEVELS_DIR) + "/minimal.json";

// The game's scene list as the binary reads it: the entry scene at 0, then the levels in order.
std::vector<engine::SceneInfo> SceneList() {
  // The in-memory store keeps this look at the list from leaving a file behind.
  engine::Engine e({.levelsDir = RICOCHET_LEVELS_DIR, .storePath = ":memory:", .echoLog = false});
  EXPECT_EQ(e.LoadSceneList(), "");
  return e.Scenes();
}
// A scene list of `first`, then `repeated` `times` over.
std::string LongList(const std::string& first, const std::string& repeated, int times) {
  // With first a, repeated b and times 2 the result is {"scenes": ["a", "b", "b"]}: the first
  // entry opens the array and each repeat brings its own leading comma.
  std::string list = R"({"scenes": [")" + first + '"';
  for (int i = 0; i < times; ++i) list += ", \"" + repeated + '"';
  return list + "]}";
}

// The start events are expected at 0.5, so the press starts the game, not the release at 0.6.
const char* kTap = "{\"t\":0.5,\"down\":[540,900]}\n{\"t\":0.6,\"up\":true}\n";

}  // namespace

// The expected texts are searched for within the first line of standard error, so a case can leave
// out the test folder's path or the tail of a long message.
TEST_F(Runner, BadCommandLinesGetOneErrorLineAndExitCode2) {
  Write("bad.jsonl", "{\"t\":0.5,\"down\":[540,900]}\n{\"t\":0.6,\"jump\":true}\n");
  // 1e400 is beyond the largest double, about 1.8e308, so the parser itself has to refuse it.
  Write("huge.jsonl", "{\"t\":1e400,\"up\":true}\n");
  // The key holds a JSON newline escape, so once parsed it contains a real line break. The message
  // must print it escaped again, or the error would run over two lines.
  Write("ctrl.jsonl", "{\"t\":1,\"a\\nb\":true}\n");
  struct Case {
    std::string args, expected;
  };
  // The frame counts in the messages are the run's length divided by the frame time: 1e30 s at
  // 1/60 s is 6e31 frames, while 1e301 at 1e-300 and 1e10 at 1e-9 both come from a default length
  // of 10 s. The case of 100000001 frames is one above the limit. In the last case the first watch
  // is valid, so the error must name the second.
  const Case cases[] = {
      {"--headless --bogus", "ricochet: unknown option \"--bogus\""},
      {"--headless --seconds", "ricochet: option --seconds needs a value"},
      {"--headless --seconds soon", "ricochet: --seconds: expected a number of seconds >= 0"},
      {"--headless --frames 3 --seconds 1", "cannot be used together"},
      {"--headless --screen 1080", "ricochet: --screen: expected WIDTHxHEIGHT"},
      {"--headless --dt 0", "ricochet: --dt: expected a frame time"},
      {"--headless --input " + (dir_ / "missing.jsonl").string(),
       "missing.jsonl: cannot read file"},
      {"--headless --input " + (dir_ / "bad.jsonl").string(),
       "bad.jsonl:2: unknown key \"jump\" (expected \"down\", \"move\", \"up\" or \"key\")"},
      {"--input x.jsonl", "--input is for headless runs"},
      {"--headless --seconds 1e30",
       "ricochet: the run would be 6e+31 frames; the limit is 100000000"},
      {"--headless --dt 1e-300",
       "ricochet: the run would be 1e+301 frames; the limit is 100000000"},
      {"--headless --dt 1e-9", "ricochet: the run would be 1e+10 frames; the limit is 100000000"},
      {"--headless --frames 100000001", "ricochet: the run would be 1e+08 frames"},
      {"--headless --input " + (dir_ / "huge.jsonl").string(),
       "huge.jsonl:1: malformed JSON at column 10: number overflow parsing '1e400'"},
      {"--headless --input " + (dir_ / "ctrl.jsonl").string(),
       "ctrl.jsonl:1: unknown key \"a\\nb\""},
      {"--headless --scene " + kMinimal + " --watch Caption.UIText.txt",
       "ricochet: --watch Caption.UIText.txt: UIText has no field \"txt\" (fields: "},
      {"--headless --scene " + kMinimal + " --watch Caption.UIText",
       "ricochet: --watch Caption.UIText: UIText has no field \"\" (fields: "},
      {"--headless --scene " + kMinimal + " --watch Caption.UIText.text,Caption.Txt.text",
       "ricochet: --watch Caption.Txt.text: no component type \"Txt\""},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    // If there is no line break, find gives npos and substr keeps the whole text.
    std::string firstLine = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(firstLine.find(c.expected), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_TRUE(r.out.empty()) << c.args;
    EXPECT_NE(r.err.find("\n\nusage: ricochet"), std::string::npos) << "the usage follows\n"
                                                                    << r.err;
  }
}

TEST_F(Runner, TheEffectAppliersStateCanBeWatched) {
  // Both appliers of pickups keep their timer count and their running flags as fields, so a
  // headless run can trace them; a level starts with none of its effects running.
  struct Case {
    std::string scene, watch, value;
  };
  // Each row pairs a watch with a scene that holds its entity: Boosts in scene 1, PowerUps in
  // scene 2. An effect running at the start would show as true or as a count above 0.
  const Case cases[] = {
      {"2", "PowerUps.PowerUpController.instantiatedTimers", "0"},
      {"2", "PowerUps.PowerUpController.lenghtenPlankStarted", "false"},
      {"2", "PowerUps.PowerUpController.increaseBallForceStarted", "false"},
      {"1", "Boosts.BoostHandler.instantiatedTimers", "0"},
      {"1", "Boosts.BoostHandler.lenghtenPlankStarted", "false"},
  };
  for (const Case& c : cases) {
    fs::path trace = dir_ / "trace.jsonl";
    Result r = Run("--headless --scene " + c.scene + " --frames 2 --watch " + c.watch +
                   " --trace " + trace.string());
    ASSERT_EQ(r.code, 0) << c.watch << "\n" << r.err;
    // The watch is cut at its first two dots: Boosts.BoostHandler.instantiatedTimers gives Boosts,
    // BoostHandler and instantiatedTimers.
    const std::string entity = c.watch.substr(0, c.watch.find('.'));
    const std::string rest = c.watch.substr(entity.size() + 1);
    const std::string component = rest.substr(0, rest.find('.'));
    const std::string field = rest.substr(component.size() + 1);
    const std::string line = R"("type":"field","entity":")" + entity + R"(",)";
    // The closing brace ends the record, so an expected 0 cannot match a longer value such as 0.5.
    const std::string value =
        R"("component":")" + component + R"(","field":")" + field + R"(","value":)" + c.value + "}";
    const std::string t = Slurp(trace);
    const size_t at = t.find(line);
    ASSERT_NE(at, std::string::npos) << c.watch << "\n" << t.substr(0, 2000);
    EXPECT_NE(t.find(value, at), std::string::npos) << c.watch;
  }
}

// Usage that was asked for goes to standard output with code 0; after a bad command line it goes
// to standard error with code 2.
TEST_F(Runner, HelpPrintsUsage) {
  Result r = Run("--help");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("--headless"), std::string::npos);
}

// Code 1 stands for a command line that was understood but whose scene did not load, as opposed to
// code 2 for a bad command line.
TEST_F(Runner, AnUnloadableSceneIsOneErrorAndExitCode1) {
  Write("broken.json",
        "{\"entities\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}");
  Result r = Run("--headless --scene " + (dir_ / "broken.json").string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("broken.json: entity 'A': unknown component type \"Nope\""),
            std::string::npos)
      << r.err;
  // Counting line breaks over the whole stream also shows that no usage text follows the error.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line\n" << r.err;
}

TEST_F(Runner, ValidateWritesItsProblemsAndItsSummaryOnStandardOutputInOrder) {
  const std::string fixtures = std::string(RICOCHET_FIXTURES_DIR) + "/validate/";
  struct Case {
    std::string args;
    int code;
    std::vector<std::string> lines;  // what each line of standard output begins with
  };
  // The exit code is 1 as soon as there is one problem, even when other files pass. A list that
  // cannot be read gives its own error line and no summary, hence the single expected line.
  const Case cases[] = {
      {fixtures + "good_stickman.json", 0, {"ricochet: 1 file(s) checked, 0 problem(s)"}},
      {fixtures + "count.json " + fixtures + "good_stickman.json",
       1,
       {fixtures + "count.json: entity 'Enemies'", "ricochet: 2 file(s) checked, 1 problem(s)"}},
      {"--scenes " + (dir_ / "missing.json").string(), 1, {(dir_ / "missing.json").string()}},
      // A list of 100,001 entries naming one bad level 100,000 times: each file is checked once.
      {"--scenes " + Write("long.json", LongList(fixtures + "good_stickman.json",
                                                 fixtures + "count.json", 100000))
                         .string(),
       1,
       {fixtures + "count.json: entity 'Enemies'", "ricochet: 2 file(s) checked, 1 problem(s)"}},
  };
  for (const Case& c : cases) {
    Result r = Run("--validate " + c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_EQ(r.err, "") << c.args;
    std::istringstream out(r.out);
    std::vector<std::string> lines;
    // getline adds no empty entry after the final line break, so the number of lines equals the
    // number of messages.
    for (std::string l; std::getline(out, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.args << "\n" << r.out;
    // rfind with position 0 can match at the start of the line alone, so a result of 0 means that
    // the line begins with the expected text.
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].rfind(c.lines[i], 0), 0u) << c.args << ": " << lines[i];
  }
}

TEST_F(Runner, TapOnTheMinimalSceneReportsTheStartBeforeTheGameStart) {
  fs::path input = Write("tap.jsonl", kTap);
  fs::path trace = dir_ / "trace.jsonl";
  Result r = Run("--headless --scene " + kMinimal + " --seconds 1 --input " + input.string() +
                 " --trace " + trace.string() + " --watch Caption");
  ASSERT_EQ(r.code, 0) << r.err;
  std::string t = Slurp(trace);
  EXPECT_EQ(t.rfind(R"({"t":0.0,"type":"scene","index":-1,"name":"minimal"})", 0), 0u) << t;
  // The argument list is matched whole, so a change in the number, order or type of the arguments
  // fails here.
  size_t report = t.find(
      R"({"t":0.5,"type":"publisher","call":"RaiseLevelStartEvent","args":["1",true,"",""]})");
  size_t raise = t.find(R"({"t":0.5,"type":"raise","event":"onGameStart","args":[]})");
  ASSERT_NE(report, std::string::npos) << t;
  ASSERT_NE(raise, std::string::npos);
  // Both records carry the time 0.5, so their places in the text are what shows the order.
  EXPECT_LT(report, raise);
  // The caption is watched every frame until the overlay (its parent) goes at the tap.
  size_t placements = 0;
  // Searching on from p + 1 steps past the match just found, so each record counts once.
  for (size_t p = t.find("\"type\":\"placement\""); p != std::string::npos;
       p = t.find("\"type\":\"placement\"", p + 1))
    ++placements;
  // Frame 30 reaches 30/60 = 0.5 s and takes the caption away, which leaves frames 1 to 29 with
  // one placement each.
  EXPECT_EQ(placements, 29u) << "frames at 1/60 s before the one reaching 0.5 s";
}

TEST_F(Runner, SameInputsAndSeedGiveTheSameTraceByteForByte) {
  fs::path input = Write("tap.jsonl", kTap);
  // Both runs share this string and differ in the trace path alone, so any difference in bytes
  // comes from the game, for example from a random draw that ignores the seed. The physics trace
  // extends the comparison to the simulation.
  std::string args = "--headless --scene 1 --seconds 4 --seed 42 --input " + input.string() +
                     " --watch Ball,Caption.UIText.color --trace-physics --trace ";
  ASSERT_EQ(Run(args + (dir_ / "a.jsonl").string()).code, 0);
  ASSERT_EQ(Run(args + (dir_ / "b.jsonl").string()).code, 0);
  std::string a = Slurp(dir_ / "a.jsonl");
  // Two empty traces would be equal too, so the size, and the field record below, show that there
  // was something to compare.
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(a, Slurp(dir_ / "b.jsonl"));
  EXPECT_NE(a.find(R"("type":"field","entity":"Caption")"), std::string::npos);
}

TEST_F(Runner, PublisherCallsAreAppendedBesideTheStore) {
  fs::path input = Write("tap.jsonl", kTap);
  fs::path store = dir_ / "save" / "store.sqlite";
  // Two runs share one store path. A log that was truncated on opening would end with one line,
  // not two.
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(Run("--headless --scene " + kMinimal + " --seconds 1 --input " + input.string() +
                  " --store " + store.string())
                  .code,
              0);
  std::string log = Slurp(dir_ / "save" / "publisher.jsonl");
  // Both lines say 0.5 because each run counts its time from zero.
  EXPECT_EQ(log, std::string(R"({"t":0.5,"call":"RaiseLevelStartEvent","args":["1",true,"",""]})") +
                     "\n" + R"({"t":0.5,"call":"RaiseLevelStartEvent","args":["1",true,"",""]})" +
                     "\n");
}

TEST_F(Runner, DevKeysWinAndLoseAndTheScreensButtonsMoveOnOrReplay) {
  // W wins: the success screen comes 2 s later; its button (centre 250 units below the middle)
  // loads the next scene as level 2. L loses there: the failure screen's button replays it.
  fs::path input = Write("dev.jsonl",
                         "{\"t\":0.5,\"down\":[540,400]}\n{\"t\":0.55,\"up\":true}\n"
                         "{\"t\":1.0,\"key\":\"w\"}\n"
                         "{\"t\":3.8,\"down\":[540,710]}\n{\"t\":3.85,\"up\":true}\n"
                         "{\"t\":4.0,\"key\":\"l\"}\n"
                         "{\"t\":5.2,\"down\":[540,710]}\n{\"t\":5.25,\"up\":true}\n");
  fs::path store = dir_ / "store.sqlite";
  fs::path trace = dir_ / "trace.jsonl";
  Result r = Run("--headless --dev --scene 1 --seconds 6 --input " + input.string() + " --store " +
                 store.string() + " --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.err;
  std::string t = Slurp(trace);
  // The times check the delays as well as the order: the win at 1.0 brings its screen at 3.0, the
  // loss at 4.0 brings its screen at 4.5, and the buttons act on the release, at 3.85 and 5.25,
  // not on the press. The new scene index and level are stored before the scene loads.
  const char* expected[] = {
      R"({"t":1.0,"type":"raise","event":"onLevelSuccess","args":[]})",
      R"({"t":1.0,"type":"publisher","call":"RaiseLevelFinishedEvent","args":["1","win","","",""]})",
      R"({"t":1.0,"type":"spawn","entity":"Confetti")",
      R"({"t":3.0,"type":"spawn","entity":"LevelSuccessUI")",
      R"({"t":3.85,"type":"store","key":"currentSceneIndex","value":2})",
      R"({"t":3.85,"type":"store","key":"currentLevel","value":2})",
      R"({"t":3.85,"type":"scene","index":2,"name":"level02"})",
      R"({"t":4.0,"type":"publisher","call":"RaiseLevelFinishedEvent","args":["2","lose","","",""]})",
      R"({"t":4.5,"type":"spawn","entity":"LevelFailedUI")",
      R"({"t":5.25,"type":"scene","index":2,"name":"level02"})",
  };
  size_t at = 0;
  for (const char* line : expected) {
    // The search goes on from the previous match, so a record that occurs only earlier in the
    // trace counts as missing.
    size_t found = t.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line;
    at = found;
  }
  EXPECT_EQ(t.find(R"("key":"currentLevel","value":3)"), std::string::npos)
      << "a replay keeps the level";
}

TEST_F(Runner, NextLevelFromTheLastSceneInOrderDrawsALevelInsteadOfStalling) {
  // The last scene of the list played in order: opened by its index, or resumed from a store
  // edited to hold it with the random flag off. Its success screen's button must still lead on:
  // there is no scene after it, so the next one is drawn as in random order, among the first
  // levels.
  const int count = static_cast<int>(SceneList().size());
  // The entry scene has index 0, so the last index is also the number of levels.
  const int last = count - 1;
  const std::string lastScene = std::to_string(last);
  fs::path edited = dir_ / "edited.sqlite";
  fs::path input = Write("next.jsonl",
                         "{\"t\":0.5,\"down\":[540,400]}\n{\"t\":0.55,\"up\":true}\n"
                         "{\"t\":1.0,\"key\":\"w\"}\n"
                         "{\"t\":3.8,\"down\":[540,710]}\n{\"t\":3.85,\"up\":true}\n");
  struct Case {
    std::string start;
  };
  // The first start opens the last level directly. The second opens the entry scene, which must
  // find that level through the edited store.
  const Case cases[] = {{"--scene " + lastScene}, {"--scene 0 --store " + edited.string()}};
  for (const Case& c : cases) {
    // A single draw could fall in the allowed range by luck, so three seeds are tried.
    for (int seed : {1, 2, 3}) {
      SCOPED_TRACE(c.start + " --seed " + std::to_string(seed));
      {
        // The enclosing block closes the store before the binary opens the same file. Both keys
        // are written again for each seed, because the run before has replaced them.
        engine::Store store(edited.string());
        store.SetInt("currentSceneIndex", last);
        store.SetBool("loadSceneRandomly", false);
      }
      fs::path trace = dir_ / "trace.jsonl";
      Result r = Run("--headless --dev " + c.start + " --seed " + std::to_string(seed) +
                     " --seconds 4.5 --input " + input.string() + " --trace " + trace.string());
      ASSERT_EQ(r.code, 0) << r.err;
      std::vector<int> scenes;
      std::vector<int> stored;
      std::istringstream lines(Slurp(trace));
      for (std::string l; std::getline(lines, l);) {
        // The 8 is the length of "index": with its quotes and colon, and the same holds for
        // "value": below, so stoi starts at the number and stops after its last digit.
        if (l.find("\"type\":\"scene\"") != std::string::npos)
          scenes.push_back(std::stoi(l.substr(l.find("\"index\":") + 8)));
        if (l.find("\"key\":\"currentSceneIndex\"") != std::string::npos)
          stored.push_back(std::stoi(l.substr(l.find("\"value\":") + 8)));
      }
      // A direct start gives two records, the last level and the drawn one; a start at the entry
      // scene gives three. If the button stalled there, the two records would be 0 and the last
      // level, and the next check would refuse the 0.
      ASSERT_GE(scenes.size(), 2u) << "the button loaded a scene\n" << Slurp(trace);
      EXPECT_EQ(scenes[scenes.size() - 2], last);
      // Index 0 is the entry scene, which must not be drawn as a level.
      EXPECT_GE(scenes.back(), 1);
      EXPECT_LE(scenes.back(), game::LevelOrder::RandomLast(count));
      // Comparing with a list of one element also requires that the index was stored exactly once
      // in the run.
      EXPECT_EQ(stored, std::vector<int>{scenes.back()}) << "the store names the scene loaded";
      EXPECT_NE(Slurp(trace).find(R"("key":"loadSceneRandomly","value":true)"), std::string::npos);
    }
  }
}

TEST_F(Runner, AutoplayWinsTheStickmanLevelThroughThePointer) {
  fs::path trace = dir_ / "trace.jsonl";
  // No input file is given, so each press comes from the bot, and 40 s of game time must be enough
  // for it to win.
  Result r = Run("--headless --autoplay --scene 1 --seconds 40 --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.err;
  std::string t = Slurp(trace);
  EXPECT_NE(t.find(R"("call":"RaiseLevelStartEvent")"), std::string::npos) << "the bot tapped";
  EXPECT_NE(t.find(R"("event":"onLevelSuccess")"), std::string::npos);
  // Searched over the whole trace, so a failure after the win would be caught too.
  EXPECT_EQ(t.find(R"("event":"onLevelFailed")"), std::string::npos);
}

TEST_F(Runner, AFreshPlayerGoesThroughTheLevelsInOrderThenAtRandom) {
  // From the entry scene on a fresh store: each level is started with a tap, won with the dev key
  // W, and left through the success screen's next-level button, once per level and twice more.
  const std::vector<engine::SceneInfo> list = SceneList();
  const int levels = static_cast<int>(list.size()) - 1;
  // With 10 levels there are 12 wins: 9 lead from level 1 to level 10 and 3 draw at random. The
  // trace then holds 14 scenes: the entry scene, the 10 levels and the 3 draws.
  const int wins = levels + 2;
  std::string script;
  auto at = [&](double t, const std::string& action) {
    script += "{\"t\":" + std::to_string(t) + "," + action + "}\n";
  };
  for (int i = 0; i < wins; ++i) {
    // Each level gets 4 s, so the third one (i = 2) is tapped at 9.0 s. W comes 0.5 s after the
    // tap and the success screen 2 s after that, at 2.5 s, which is ahead of the button press at
    // 3.3 s.
    const double t = 1.0 + 4.0 * i;
    at(t, "\"down\":[540,400]");
    at(t + 0.05, "\"up\":true");
    at(t + 0.5, "\"key\":\"w\"");
    at(t + 3.3, "\"down\":[540,710]");
    at(t + 3.35, "\"up\":true");
  }
  fs::path input = Write("levels.jsonl", script);
  fs::path trace = dir_ / "trace.jsonl";
  // The last release falls at 4 * wins + 0.35 s, so 1.65 s remain for the final scene to load.
  const std::string seconds = std::to_string(2 + 4 * wins);
  Result r = Run("--headless --dev --scene 0 --seconds " + seconds + " --input " + input.string() +
                 " --store " + (dir_ / "store.sqlite").string() + " --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<int> scenes;
  std::vector<std::string> names;
  std::istringstream lines(Slurp(trace));
  for (std::string l; std::getline(lines, l);) {
    if (l.find("\"type\":\"scene\"") == std::string::npos) continue;
    size_t i = l.find("\"index\":") + 8;
    scenes.push_back(std::stoi(l.substr(i)));
    // The 8 skips "name":" with its opening quote, and the name runs to the next quote.
    size_t n = l.find("\"name\":\"") + 8;
    names.push_back(l.substr(n, l.find('"', n) - n));
  }
  // The entry scene opens the first level; each win loads the next, past the last at random.
  ASSERT_EQ(scenes.size(), static_cast<size_t>(2 + wins))
      << "the entry scene, every level in order, three at random";
  // Indices 0 to `levels` are the part played in order, where a scene's place in the trace equals
  // its index in the list.
  for (int i = 0; i <= levels; ++i) {
    EXPECT_EQ(scenes[static_cast<size_t>(i)], i);
    EXPECT_EQ(names[static_cast<size_t>(i)], list[static_cast<size_t>(i)].name)
        << "each level its own scene";
  }
  // The rest are draws. Each must differ from the scene before it, and the first is compared with
  // the last level played in order.
  for (size_t i = static_cast<size_t>(levels) + 1; i < scenes.size(); ++i) {
    EXPECT_GE(scenes[i], 1);
    // RandomLast is given the number of scenes, entry scene included, hence the + 1.
    EXPECT_LE(scenes[i], game::LevelOrder::RandomLast(levels + 1));
    EXPECT_NE(scenes[i], scenes[i - 1]);
  }
  // The number starts at 1 and rises by one with each win, so 12 wins end at 13.
  const std::string pastTheLast = R"("key":"currentLevel","value":)" + std::to_string(wins + 1);
  EXPECT_NE(Slurp(trace).find(pastTheLast), std::string::npos)
      << "the level number keeps counting past the last level";
}

// `ricochet --sweep`: the first level over two seeds by the three players, its row, the CSV of
// every run and the benchmark line; a level that is not in the list is an error of its runs.
TEST_F(Runner, TheSweepPrintsTheTableTheBarAndTheBenchmark) {
  const fs::path csv = dir_ / "runs.csv";
  Result r = Run("--sweep 2 --sweep-levels 1 --jobs 2 --sweep-csv " + csv.string());
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("| 1 | stickman | 2 of 2 | 0 of 2 |"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("every level meets it"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("benchmark: 1 levels x 2 seeds x 3 players = 6 runs"), std::string::npos);
  const std::string runs = Slurp(csv);
  // One header line and six runs, 1 level by 2 seeds by 3 players, make seven.
  EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 7) << runs;
  EXPECT_NE(runs.find("1,stickman,tap-only,2,0,"), std::string::npos) << runs;

  // The option itself is well formed, so a level outside the list is a failed run with code 1, not
  // a bad command line with code 2.
  r = Run("--sweep 1 --sweep-levels 99");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("level 99, seed 1:"), std::string::npos) << r.err;
}
