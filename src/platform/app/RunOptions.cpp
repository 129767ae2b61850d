/*
 * Turns the command-line arguments into a filled RunOptions and holds the usage text. One pass
 * over the arguments matches each option by name, converts its value with parsers that must
 * consume the whole text, and stores it straight into the caller's struct. Checks that involve
 * several options come after that pass, so they do not depend on the order of the command line.
 * The first problem ends the parse with an error text, and an empty string means success. The
 * frame estimate divides by the frame time, which is why --dt must be above zero.
 */
#include "platform/app/RunOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/services/NumberText.h"

namespace engine {

namespace {

// The end-pointer test makes the whole text count: "12abc" stops at the "a" and fails, as do empty
// text, a leading space or plus sign, and a value beyond 64 bits. A minus sign is accepted, so
// callers check the lower bound themselves.
bool ParseInt(const std::string& s, int64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "1,3-5" into 1, 3, 4, 5.
bool ParseIndexList(const std::string& s, std::vector<int>& out) {
  // For "1,3-5" the first item ends at 1 and start becomes 2; the next search finds no comma, so
  // min() puts the end at 5, the item is "3-5", and start becomes 6, past the size. The loop still
  // runs when start equals the size, so empty text or a trailing comma yields an empty item, which
  // ParseInt refuses.
  size_t start = 0;
  while (start <= s.size()) {
    const size_t comma = std::min(s.find(',', start), s.size());
    const std::string item = s.substr(start, comma - start);
    // The first dash separates the range, so "-3" has an empty left side and fails instead of
    // reading as a negative number.
    const size_t dash = item.find('-');
    int64_t lo, hi;
    if (dash == std::string::npos
            ? !ParseInt(item, lo)
            : !ParseInt(item.substr(0, dash), lo) || !ParseInt(item.substr(dash + 1), hi))
      return false;
    if (dash == std::string::npos) hi = lo;
    // Tested before the loop below, so one item adds at most 1001 entries and each fits an int. A
    // backward range such as 5-3 is refused.
    if (lo < 0 || hi < lo || hi > 1000) return false;
    // Repeats are kept: "1,1-2" gives 1, 1, 2. Items before a bad one stay in out even though the
    // parse then fails.
    for (int64_t n = lo; n <= hi; ++n) out.push_back(static_cast<int>(n));
    start = comma + 1;
  }
  return !out.empty();
}

// Covers the full unsigned 64-bit range, which ParseInt cannot hold. For an unsigned type
// from_chars refuses a minus sign, so "-1" fails instead of wrapping round.
bool ParseUnsigned(const std::string& s, uint64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Returns a string literal, so the caller must not free it. The defaults and limits quoted in the
// text are written out by hand; change them together with RunOptions, kDefaultSeconds, kMaxFrames
// and the range checks below.
const char* RunUsage() {
  return R"(usage: ricochet [options]                 play in a window
       ricochet --headless [options]      run without a window and write a trace
       ricochet --validate [FILE...]      check level files (default: every scene of the list)
       ricochet --sweep N [options]       play every level over seeds 1 to N with the bot, the
                                          bot at a person's pace and a tap-only player, on all
                                          cores; print the wins, the win times and the bar

  --scene INDEX|PATH   scene-list index (default 0, the entry scene) or a scene file
  --scenes FILE        scene list (default: scenes.json in the levels directory)
  --levels DIR         levels directory (default: the game's levels)
  --store PATH         persistent store file (headless default: in memory)
  --seed N             random seed (default 1)
  --fullscreen         open the window full screen
  --dev                developer keys and overlay
  --autoplay           a bot plays the level through the pointer
  --human              ... at a person's pace: it reacts in 0.25 s, its finger crosses the
                       screen in half a second, its aim is off by up to 0.6 units
  --reaction S         the bot reacts to what it saw S seconds ago
  --thumb-speed W      the bot's finger travels at most W screen widths a second
  --aim-error U        the bot's aim is off by up to U world units, drawn anew as it reacts
  --trace FILE         JSON-lines trace ("-": standard output, the headless default)
  --dt SECONDS         frame time (default 1/60; a window runs one such step of the game
                       per as much real time, whatever the display's refresh rate)
  --record FILE        write each attempt's replay to FILE (the last attempt stays)
  --replay FILE        play a replay (see --record); it decides the scene, seed, screen,
                       frame time, store and input; in the window P pauses, N steps a
                       frame, D plays at double speed
  --force-replay       play a replay of another version or of changed level files anyway
  --watch NAME[,NAME]  trace the placement of these entities every frame
                       (NAME.Component.field traces a field instead)
  --screenshot FILE.png --at SECONDS   write what the screen shows at that time (without
                       --at: the window's first frame, a headless run's last)
  --screen WxH         screen size in pixels (headless default 1080x1920; a window opens at
                       that size)
headless only:
  --seconds S | --frames N   how long to run (default 10 seconds; at most 100000000 frames)
  --input FILE         JSON lines of timed pointer actions:
                         {"t":0.5,"down":[540,900]} {"t":0.6,"move":[600,900]} {"t":0.7,"up":true}
                       pixels, origin bottom-left
  --trace-physics      trace physics events and body placements
sweep only:
  --sweep-levels LIST  the scene-list indices to play, e.g. 1,3-5 (default: every level)
  --jobs N             processes at a time (default: one per core)
  --sweep-csv FILE     also write every run as CSV (level,mode,player,seed,won,seconds)
  --help               this text
)";
}

double RequestedFrames(const RunOptions& o) {
  if (o.frames) return static_cast<double>(*o.frames);
  // A part of a frame counts as a whole one: 0.02 s at 1/60 is 1.2, so 2 frames. The small
  // subtraction keeps rounding in the division from adding a frame, as when 600 comes out a hair
  // above 600 and would round up to 601.
  return std::ceil(o.seconds.value_or(kDefaultSeconds) / o.dt - 1e-9);
}

std::string ParseRunOptions(const std::vector<std::string>& args, RunOptions& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument and moves i past it. A following "--..." is refused, so an
    // option without its value does not swallow the next option; a single dash passes, so "-1"
    // reaches the number checks and gets their more exact message. On failure v and i are
    // unchanged.
    auto value = [&](std::string& v) -> bool {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    // The reference a still names the option after value() has advanced i.
    auto missing = [&] { return "option " + a + " needs a value"; };
    if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--fullscreen") {
      out.fullscreen = true;
    } else if (a == "--dev") {
      out.dev = true;
    } else if (a == "--validate") {
      out.validate = true;
      // Takes every argument up to the next one starting with "--", possibly none. A repeated
      // --validate adds to the list.
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
        out.validateFiles.push_back(args[++i]);
    } else if (a == "--autoplay") {
      out.autoplay = true;
    } else if (a == "--human") {
      out.human = true;
    } else if (a == "--reaction" || a == "--thumb-speed" || a == "--aim-error") {
      // The three limits share one range and one message. The chained conditional picks the
      // optional to assign, and one that is never assigned stays empty, which keeps "not given"
      // apart from 0.
      double x;
      if (!value(v)) return missing();
      if (!ParseDecimal(v, x) || x < 0 || x > 100)
        return a + ": expected a number from 0 to 100, got \"" + v + "\"";
      (a == "--reaction" ? out.reaction : a == "--thumb-speed" ? out.thumbSpeed : out.aimError) = x;
    } else if (a == "--sweep" || a == "--jobs") {
      int64_t n;
      if (!value(v)) return missing();
      // Zero is refused, so a jobs value of 0 can only mean that --jobs was not given; the check
      // for --sweep further down relies on that.
      if (!ParseInt(v, n) || n < 1 || n > 1000)
        return a + ": expected a whole number from 1 to 1000, got \"" + v + "\"";
      if (a == "--sweep")
        out.sweepSeeds = static_cast<int>(n);
      else
        out.jobs = static_cast<int>(n);
    } else if (a == "--sweep-levels") {
      if (!value(v)) return missing();
      // ParseIndexList appends, so without this a repeated option would add to the earlier list
      // instead of replacing it.
      out.sweepLevels.clear();
      if (!ParseIndexList(v, out.sweepLevels))
        return "--sweep-levels: expected scene-list indices like 1,3-5, got \"" + v + "\"";
    } else if (a == "--sweep-csv") {
      if (!value(out.sweepCsv)) return missing();
    } else if (a == "--trace-physics") {
      out.tracePhysics = true;
    } else if (a == "--scene") {
      if (!value(v)) return missing();
      int64_t n;
      // Text that is wholly an integer is an index and anything else a path: "3" is an index,
      // while "./3" names a file called 3.
      if (ParseInt(v, n)) {
        if (n < 0 || n > 1000000) return "--scene: index " + v + " is out of range";
        out.sceneIndex = static_cast<int>(n);
        // A set path takes precedence over the index, so an earlier path has to go for a later
        // index to count.
        out.scenePath.clear();
      } else {
        out.scenePath = v;
      }
    } else if (a == "--scenes") {
      if (!value(out.sceneList)) return missing();
    } else if (a == "--levels") {
      if (!value(out.levelsDir)) return missing();
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return missing();
      if (!ParseDecimal(v, s) || s < 0)
        return "--seconds: expected a number of seconds >= 0, got \"" + v + "\"";
      out.seconds = s;
    } else if (a == "--frames") {
      int64_t n;
      if (!value(v)) return missing();
      // No upper bound here; the frame limit after the loop covers this count and --seconds alike.
      if (!ParseInt(v, n) || n < 0)
        return "--frames: expected a whole number >= 0, got \"" + v + "\"";
      out.frames = n;
    } else if (a == "--dt") {
      double s;
      if (!value(v)) return missing();
      if (!ParseDecimal(v, s) || s <= 0 || s > 1)
        return "--dt: expected a frame time in seconds, above 0 and at most 1, got \"" + v + "\"";
      out.dt = s;
    } else if (a == "--seed") {
      uint64_t n;
      if (!value(v)) return missing();
      if (!ParseUnsigned(v, n)) return "--seed: expected a whole number >= 0, got \"" + v + "\"";
      out.seed = n;
    } else if (a == "--store") {
      if (!value(out.storePath)) return missing();
    } else if (a == "--input") {
      if (!value(out.inputPath)) return missing();
    } else if (a == "--trace") {
      if (i + 1 < args.size() && args[i + 1] == "-") {
        out.tracePath = args[++i];
      } else if (!value(out.tracePath)) {
        return missing();
      }
    } else if (a == "--watch") {
      if (!value(v)) return missing();
      size_t start = 0;
      // As in the index list, a trailing comma leaves an empty last name, which is an error. Only
      // emptiness is checked at this point, and names from repeated --watch options accumulate.
      while (start <= v.size()) {
        size_t comma = v.find(',', start);
        std::string name =
            v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (name.empty()) return "--watch: empty entity name in \"" + v + "\"";
        out.watch.push_back(name);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--screen") {
      if (!value(v)) return missing();
      // Splits at the first "x", so "1080x1920x2" leaves "1920x2" as the height, which ParseInt
      // refuses.
      size_t x = v.find('x');
      int64_t w, h;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
          w < 1 || h < 1 || w > 16384 || h > 16384)
        return "--screen: expected WIDTHxHEIGHT in pixels (e.g. 1080x1920), got \"" + v + "\"";
      out.screenWidth = static_cast<int>(w);
      out.screenHeight = static_cast<int>(h);
      // The size fields hold a default either way, so this flag is what shows the replay check
      // that a size was asked for.
      out.screenSet = true;
    } else if (a == "--record") {
      if (!value(out.recordPath)) return missing();
    } else if (a == "--replay") {
      if (!value(out.replayPath)) return missing();
    } else if (a == "--force-replay") {
      out.forceReplay = true;
    } else if (a == "--screenshot") {
      if (!value(out.screenshotPath)) return missing();
    } else if (a == "--at") {
      double s;
      if (!value(v)) return missing();
      if (!ParseDecimal(v, s) || s < 0)
        return "--at: expected a time in seconds >= 0, got \"" + v + "\"";
      out.screenshotAt = s;
    } else {
      return "unknown option \"" + a + "\"";
    }
  }
  if (out.seconds && out.frames) return "--seconds and --frames cannot be used together";
  // The frame count is computed in floating point: bound it before anything casts it.
  double frames = RequestedFrames(out);
  // Written as a negated "at most" so that a NaN, which fails every comparison, is refused too. As
  // an example, 1e9 seconds at 1/60 is 6e10 frames, over the limit of 1e8. The test runs in every
  // mode, using the default duration when none was given.
  if (!(frames <= static_cast<double>(kMaxFrames))) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "the run would be %.3g frames; the limit is %lld", frames,
                  static_cast<long long>(kMaxFrames));
    // The local buffer is copied into the returned string here, so it does not outlive its scope.
    return buf;
  }
  if (out.screenshotAt && out.screenshotPath.empty()) return "--at needs --screenshot FILE.png";
  if (!out.replayPath.empty()) {
    // The replay decides what these would.
    const char* decided = !out.inputPath.empty()                          ? "--input"
                          : out.autoplay                                  ? "--autoplay"
                          : out.frames                                    ? "--frames"
                          : out.seconds                                   ? "--seconds"
                          : !out.scenePath.empty() || out.sceneIndex != 0 ? "--scene"
                          : out.screenSet                                 ? "--screen"
                          : !out.recordPath.empty()                       ? "--record"
                          : out.dev                                       ? "--dev"
                                                                          : nullptr;
    // Only the first conflict in the chain's order is named; null means there was none.
    if (decided) return std::string(decided) + " cannot be used with --replay";
  }
  if (out.forceReplay && out.replayPath.empty()) return "--force-replay needs --replay FILE";
  if (out.sweepSeeds && (out.headless || out.validate || !out.replayPath.empty()))
    return "--sweep runs on its own (not with --headless, --validate or --replay)";
  // Each of these still has its default of 0 or empty unless its option was given, so the test
  // needs no extra flags.
  if (!out.sweepSeeds && (out.jobs || !out.sweepLevels.empty() || !out.sweepCsv.empty()))
    return "--jobs, --sweep-levels and --sweep-csv need --sweep N";
  // A sweep or a validation is not a window run either, so these options pass there without
  // --headless.
  if (!out.headless && !out.validate && !out.sweepSeeds) {
    // The bot and the trace work in a window too (the browser page offers both).
    const char* headlessOnly = !out.inputPath.empty() ? "--input"
                               : out.frames           ? "--frames"
                               : out.seconds          ? "--seconds"
                                                      : nullptr;
    if (headlessOnly) return std::string(headlessOnly) + " is for headless runs (add --headless)";
  }
  return {};
}

}  // namespace engine
