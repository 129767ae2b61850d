// The soak: the bot plays every scene of the scene list in turn, each until it is won or lost
// (at most 150 s) and its outcome has shown for 3 s, round after round, for an hour of game time
// (or the seconds given as the first argument). Meant for a sanitizer build (bench/soak.sh),
// not for CI: it reports resident memory at the start, after every round and at the end.
// Goal: no more than 10% growth from the end of the second round to the end. (The first rounds
// fill AddressSanitizer's quarantine of freed memory, up to 256 MiB, so they are not the
// baseline.)

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "game/AutoPlayer.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3600.0;
  constexpr int kMaxFrames = 150 * 60, kOutcomeFrames = 3 * 60;
  engine::EngineOptions o = bench::GameOptions();
  game::GameSession session(o);
  engine::Engine& e = session.GetEngine();
  game::InstallAutoPlayer(e);
  if (std::string err = e.LoadSceneList(); !err.empty()) {
    std::fprintf(stderr, "soak: %s\n", err.c_str());
    return 2;
  }
  const int scenes = static_cast<int>(e.Scenes().size());
  const double rssStart = bench::ResidentMiB();
  double rssFirstRound = 0, rssSecondRound = 0, played = 0;
  int visits = 0, won = 0, rounds = 0;
  while (played < seconds) {
    for (int index = 0; index < scenes && played < seconds; ++index) {
      if (std::string err = e.LoadScene(index); !err.empty()) {
        std::fprintf(stderr, "soak: %s\n", err.c_str());
        return 1;
      }
      bench::LevelRun run = bench::PlayUntilOutcome(e, kMaxFrames);
      for (int f = 0; f < kOutcomeFrames; ++f) e.Frame(1.f / 60.f);
      played += (run.frames + kOutcomeFrames) / 60.0;
      ++visits;
      std::printf("  %s: %d frames%s\n", e.ActiveScene()->Name().c_str(), run.frames,
                  run.won ? ", won" : "");
      won += run.won;
    }
    if (++rounds == 1) rssFirstRound = bench::ResidentMiB();
    if (rounds == 2) rssSecondRound = bench::ResidentMiB();
    std::printf("round %d: %.0f s of game time, %d scenes played, %d won, %.1f MiB resident\n",
                rounds, played, visits, won, bench::ResidentMiB());
    std::fflush(stdout);
  }
  const double rssEnd = bench::ResidentMiB();
  std::printf(
      "memory: %.1f MiB at the start, %.1f MiB after the first round, %.1f MiB after the "
      "second, %.1f MiB at the end\n",
      rssStart, rssFirstRound, rssSecondRound, rssEnd);
  const double growth = rssSecondRound > 0 ? rssEnd / rssSecondRound : 0;
  return bench::Verdict("resident memory at the end over the second round's", growth,
                        growth <= 1.10, "<= 1.10")
             ? 0
             : 1;
}
