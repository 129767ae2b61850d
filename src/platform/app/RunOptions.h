#pragma once
// The command line of the `ricochet` executable, parsed once into plain data.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// A headless run is at most this many frames (at 60 frames a second, 19 days of game time).
constexpr int64_t kMaxFrames = 100'000'000;
/// A headless run without --seconds or --frames lasts this long.
constexpr double kDefaultSeconds = 10.0;

struct RunOptions {
  bool headless = false;
  /// Check level files and exit: these, or every scene of the scene list when none is named.
  bool validate = false;
  std::vector<std::string> validateFiles;
  bool help = false;
  /// A scene-list index, or a file path when `scenePath` is set.
  int sceneIndex = 0;
  std::string scenePath;
  std::string levelsDir;  ///< empty: the build's levels directory
  std::string sceneList;  ///< empty: scenes.json in the levels directory
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  /// The game time of one frame; a windowed run advances in steps of it, one per `dt` of real
  /// time, so that it plays as the headless run with the same `dt` does.
  double dt = 1.0 / 60.0;
  uint64_t seed = 1;
  std::string storePath;  ///< empty: in memory for headless runs, the user's store otherwise
  std::string inputPath;
  std::string tracePath;  ///< empty or "-": standard output
  std::vector<std::string> watch;
  int screenWidth = 1080, screenHeight = 1920;
  bool screenSet = false;
  bool tracePhysics = false;
  bool fullscreen = false;
  bool dev = false;
  /// Headless: a bot plays through the pointer.
  bool autoplay = false;
  /// The bot at a person's pace (its limits below, where not given, the game's own).
  bool human = false;
  /// The bot's limits: seconds to react, screen widths a second its finger travels at most, and
  /// world units by which its aim may be off. Each also puts the bot at a person's pace.
  std::optional<double> reaction, thumbSpeed, aimError;
  /// Play every level over seeds 1 to this many, with three players, and print the table.
  std::optional<int> sweepSeeds;
  std::vector<int> sweepLevels;  ///< empty: every level of the list
  int jobs = 0;                  ///< processes at a time for the sweep; 0: one per core
  std::string sweepCsv;          ///< also write every run of the sweep here
  /// Also write each attempt's replay to this file (the last attempt stays).
  std::string recordPath;
  /// Headless: play this replay instead of a scene.
  std::string replayPath;
  /// Play a replay of another version or other level files anyway.
  bool forceReplay = false;
  std::string screenshotPath;
  std::optional<double> screenshotAt;
};

/// Parses argv (without the program name). Returns an error line naming what is wrong, or "".
std::string ParseRunOptions(const std::vector<std::string>& args, RunOptions& out);

/// How many frames a headless run with these options takes (before any limit is applied).
double RequestedFrames(const RunOptions& o);

/// The `--help` text.
const char* RunUsage();

}  // namespace engine
