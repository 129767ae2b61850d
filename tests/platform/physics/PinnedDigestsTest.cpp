// Pinned results of the physics: the benchmark arena's digest after its digest steps, and the
// hash of the headless trace (physics records included) of a few levels played by the bot. A
// change that must leave the simulation alone (a faster step, a tidier record) must leave these
// as they are.
//
// Updating a pin: only for a change that is meant to change how the game plays. Run the test,
// copy the value it prints after "now" into the table below, and say in the commit message which
// pins changed and why. g++ and clang (the sanitizer build) give the same values; a pin that
// differs between them would be a fault of its own (an uninitialised read, an order that depends
// on addresses).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/PhysicsArena.h"
#include "support/TempDir.h"

namespace {

std::string Hex(uint64_t value, int digits) {
  char text[17];
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

// The trace without its sound lines: what the game plays, not what it sounds like.
std::string WithoutSounds(const std::string& text) {
  std::string kept;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.substr(at, end - at).find("\"type\":\"sound\"") == std::string::npos)
      kept.append(text, at, end - at);
    at = end;
  }
  return kept;
}

// FNV-1a, 64 bits, over the bytes of a text.
uint64_t Hash(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

TEST(PinnedPhysics, TheBenchmarkArenaEndsWhereItDid) {
  testing_support::TempDir dir;
  bench::arena::EngineArena arena(dir.Path());
  for (int i = 0; i < bench::arena::kDigestSteps; ++i) arena.Step();
  // physics_bench prints the same value as "digest engine:".
  EXPECT_EQ(Hex(arena.Digest(), 8), "29c3a411") << "now " << Hex(arena.Digest(), 8);
}

// Levels whose play no other change is expected to touch: stickman levels with walkers, fallers,
// side steps, risers and pickups, and the stickman sandbox.
struct PinnedLevel {
  const char* scene;
  const char* traceHash;
};
const PinnedLevel kLevels[] = {
    {"level03.json", "232abbcfbb4a21a1"},
    {"level05.json", "9ccdc9a3c9324a05"},
    {"level07.json", "7a8f064fd2bc7351"},
    {"sandbox_stickman.json", "13baf38dff9ba257"},
};

TEST(PinnedPhysics, TheBotPlaysTheseLevelsAsItDid) {
  testing_support::TempDir dir;
  for (const PinnedLevel& level : kLevels) {
    const std::string trace = (dir.Path() / (std::string(level.scene) + ".jsonl")).string();
    const std::string cmd = std::string(RICOCHET_BINARY) +
                            " --headless --autoplay --seconds 30 --trace-physics --scene " +
                            RICOCHET_LEVELS_DIR + "/" + level.scene + " --trace " + trace;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::string text = WithoutSounds(testing_support::ReadFile(trace));
    ASSERT_GT(text.size(), 0u) << cmd;
    EXPECT_EQ(Hex(Hash(text), 16), level.traceHash)
        << level.scene << ": now " << Hex(Hash(text), 16);
  }
}

}  // namespace
