// What sound costs.
//
// BM_MixerEveryVoiceBusy: the mixer (SDL2_mixer on SDL's dummy driver, whose thread asks for a
// buffer every 10 ms as a device would) with all 16 voices sounding 10 s square waves at full
// scale, so the limiter works on every buffer too. Each iteration sleeps 0.25 s on this thread
// while the audio thread mixes; the process's CPU time meanwhile is the audio thread's, and the
// iteration's time is that CPU time per 1/60 s of output mixed. Goal: under 0.1 ms.
//
// BM_CrowdFrame: the crowded stickman level as crowd_bench plays it (bench::CrowdedLevel), 300
// balls, 10 s of game time at 1/60 s per frame, with the sound on (the mixer attached and its
// switch on) and off (the switch off); the best of five runs per frame. Goal: on at most 3 %
// dearer than off. Sound changes nothing in play: both runs end with the same digest.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "platform/audio/SdlMixer.h"
#include "support/SquareWav.h"

namespace {

constexpr int kRate = 48000;
constexpr double kFramesPer60th = kRate / 60.0;
constexpr int kBalls = 300;
constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::unique_ptr<engine::SdlMixer> OpenMixer(const std::string& dir, benchmark::State& state) {
  std::string error;
  std::unique_ptr<engine::SdlMixer> mixer = engine::SdlMixer::Open(dir, {}, error);
  if (!mixer) state.SkipWithError(error.c_str());
  return mixer;
}

void BM_MixerEveryVoiceBusy(benchmark::State& state) {
  const engine::MixerOptions options;
  const std::string dir = (bench::RunFolder() / "tones").string();
  std::filesystem::create_directories(dir);
  for (int v = 0; v < options.voices; ++v)
    testing_support::WriteSquareWav(dir + "/tone" + std::to_string(v) + ".wav", 110.f * (1 + v),
                                    10);
  std::unique_ptr<engine::SdlMixer> mixer = OpenMixer(dir, state);
  if (!mixer) return;
  // A pitch and a pan each, rendered here before the voices start, as the game's thread does.
  for (int v = 0; v < options.voices; ++v)
    mixer->Play({"tone" + std::to_string(v), 1.f, 0.8f + 0.03f * v, -0.9f + 0.12f * v});
  if (mixer->BusyVoices() != options.voices) {
    state.SkipWithError("not every voice is sounding");
    return;
  }
  double cpu = 0, frames = 0;
  for (auto _ : state) {
    const double cpu0 = ProcessCpuSeconds();
    const uint64_t mixed0 = mixer->MixedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const double spent = ProcessCpuSeconds() - cpu0;
    const double mixed = static_cast<double>(mixer->MixedFrames() - mixed0);
    if (mixed <= 0) {
      state.SkipWithError("the mixer mixed nothing");
      return;
    }
    state.SetIterationTime(spent / mixed * kFramesPer60th);
    cpu += spent;
    frames += mixed;
  }
  if (mixer->BusyVoices() != options.voices) state.SkipWithError("a voice ended while timed");
  state.counters["ms_per_60th"] = frames > 0 ? cpu / frames * kFramesPer60th * 1e3 : 0;
}
BENCHMARK(BM_MixerEveryVoiceBusy)->UseManualTime()->Iterations(4)->Unit(benchmark::kMicrosecond);

std::map<bool, uint32_t> digests;

void BM_CrowdFrame(benchmark::State& state) {
  const bool sound = state.range(0) != 0;
  std::unique_ptr<engine::SdlMixer> mixer =
      OpenMixer(std::string(RICOCHET_LEVELS_DIR) + "/sounds", state);
  if (!mixer) return;
  double best = 1e30;
  for (auto _ : state) {
    state.PauseTiming();
    bench::CrowdedLevel crowd("sandbox_stickman.json", kBalls);
    if (!crowd.Error().empty()) {
      state.SkipWithError(crowd.Error().c_str());
      return;
    }
    engine::Audio& audio = crowd.GetEngine().GetAudio();
    audio.SetBackend(mixer.get());
    audio.SetEnabled(sound);
    crowd.Frames(kWarmUpFrames);
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    crowd.Frames(kFrames);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    state.PauseTiming();
    best = std::min(best, took.count() / kFrames);
    digests[sound] = crowd.Digest();
    audio.SetBackend(nullptr);
    mixer->StopAll();
    state.ResumeTiming();
  }
  state.counters["best_ms_per_frame"] = best * 1e3;
}
BENCHMARK(BM_CrowdFrame)
    ->ArgName("sound")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // No device of the machine's: the dummy driver paces the mixer as one would.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  bench::VerdictReporter reporter;
  if (!reporter.RunAll(argc, argv)) return 1;
  const double mix = reporter.Counter("BM_MixerEveryVoiceBusy", "ms_per_60th");
  bool ok = bench::Verdict("mixer with every voice busy, ms per 1/60 s", mix, mix < 0.1, "< 0.1");
  const double off = reporter.Counter("BM_CrowdFrame/sound:0", "best_ms_per_frame");
  const double on = reporter.Counter("BM_CrowdFrame/sound:1", "best_ms_per_frame");
  const double dearer = off > 0 && on > 0 ? on / off : 0;
  ok = bench::Verdict("crowd frame, sound on over off", dearer, dearer <= 1.03, "<= 1.03") && ok;
  if (digests.size() == 2) {
    const bool same = digests[false] == digests[true];
    std::printf("digest sound off %08x, on %08x: %s\n", digests[false], digests[true],
                same ? "the same play" : "FAIL, sound changed the play");
    ok = same && ok;
  }
  return ok ? 0 : 1;
}
