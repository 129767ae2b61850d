// Identical runs of a scene give identical physics traces.

#include <sstream>

#include "platform/physics/PhysicsTestScene.h"

namespace {

// Each call builds its own engine with an in-memory store, so no state passes from one run to the
// next through these locals.
std::string RunArena(bool tracePhysics, int frames) {
  engine::Engine e({.levelsDir = RICOCHET_FIXTURES_DIR, .storePath = ":memory:", .echoLog = false});
  std::ostringstream trace;
  e.GetTrace().physics = tracePhysics;
  e.GetTrace().Attach(&trace);
  std::string err = e.LoadScenePath(std::string(RICOCHET_FIXTURES_DIR) + "/physics/arena.json");
  EXPECT_EQ(err, "");
  for (int i = 0; i < frames; ++i) e.Frame(1.f / 60.f);
  // The stream is declared after the engine and so destroyed before it; detaching keeps the engine
  // from holding a dangling pointer.
  e.GetTrace().Attach(nullptr);
  return trace.str();
}

size_t Count(const std::string& text, const std::string& type) {
  size_t n = 0;
  // The closing quote makes the match exact: counting "body" would skip a type such as "body_x".
  std::string needle = "\"type\":\"" + type + "\"";
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsGiveTheSameTrace) {
  std::string first = RunArena(true, 300);
  std::string second = RunArena(true, 300);
  EXPECT_EQ(first, second);
  // Two empty traces would also compare equal, so each record type must occur at least once.
  for (const char* type :
       {"contact_begin", "contact_persist", "contact_end", "trigger_enter", "trigger_exit", "body"})
    EXPECT_GT(Count(first, type), 0u) << type << " records are written";
  EXPECT_NE(first.find("\"type\":\"body\",\"entity\":{\"entity\":\"Ball1\""), std::string::npos);
}

TEST(PhysicsDeterminism, PhysicsRecordsOnlyWhenAskedFor) {
  std::string plain = RunArena(false, 60);
  EXPECT_EQ(Count(plain, "body"), 0u);
  EXPECT_EQ(Count(plain, "contact_begin"), 0u);
}

}  // namespace
