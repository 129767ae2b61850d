// Replays: the size of a minute of play (the bot dragging on a stickman and a cube level, and a
// player's mouse drag of whole pixels, one change a frame), and how fast a replay plays
// headless. Goals: well under 8 KB a minute; playback many times faster than real time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "BenchSupport.h"
#include "game/AutoPlayer.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayPlayback.h"
#include "platform/replay/ReplayRecorder.h"

namespace {

constexpr int kFrames = 60 * 60;
constexpr float kDt = 1.f / 60.f;

// A minute of the bot on scene `index`, recorded.
engine::Replay RecordBot(int index) {
  engine::Replay replay;
  game::GameSession session(bench::GameOptions());
  engine::Engine& e = session.GetEngine();
  engine::ReplayRecorder recorder(e, kDt, false, [&](const engine::Replay& r) { replay = r; });
  game::InstallAutoPlayer(e);
  e.LoadSceneList();
  e.LoadScene(index);
  for (int f = 0; f < kFrames; ++f) e.Frame(kDt);
  recorder.Finish();
  return replay;
}

void BM_ReplayOfAMinute(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  engine::Replay replay;
  for (auto _ : state) replay = RecordBot(index);
  const double minutes = replay.frames * replay.dt / 60.0;
  state.counters["bot_bytes_per_minute"] =
      static_cast<double>(engine::EncodeReplay(replay).size()) / minutes;
  // A mouse drag in whole pixels, a few pixels each frame, over the same minute.
  engine::Replay drag = replay;
  drag.inputs.clear();
  drag.inputs.push_back({0, engine::ReplayInput::kDown, {540, 900}, 0});
  for (uint32_t f = 1; f < replay.frames; ++f)
    drag.inputs.push_back({f,
                           engine::ReplayInput::kMove,
                           {std::round(540.f + 300.f * std::sin(f * 0.02f)), 900.f},
                           0});
  state.counters["drag_bytes_per_minute"] =
      static_cast<double>(engine::EncodeReplay(drag).size()) / minutes;
  state.counters["inputs"] = static_cast<double>(replay.inputs.size());
}
BENCHMARK(BM_ReplayOfAMinute)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReplayPlayback(benchmark::State& state) {
  const engine::Replay replay = RecordBot(static_cast<int>(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    game::GameSession session(bench::GameOptions());
    engine::Engine& e = session.GetEngine();
    engine::ReplayPlayback playback(replay);
    auto start = std::chrono::steady_clock::now();
    playback.RestoreStore(e);
    std::string error = playback.Begin(e);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    for (uint32_t f = 0; f < playback.Frames(); ++f) {
      playback.Queue(e, f);
      e.Frame(static_cast<float>(replay.dt));
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["x_real_time"] =
      replay.frames * replay.dt * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(BM_ReplayPlayback)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
