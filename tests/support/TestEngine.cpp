/*
 * Runs a game session on test levels: the constructor wires it up, a load picks the scene, frames
 * are stepped by hand and the trace text is searched afterwards. Recorders share one process-wide
 * log, which each new TestGame empties.
 */
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace testing_support {

std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}

bool Recorder::logTicks = false;

TestGame::TestGame(std::string levelsDir, uint64_t seed, std::string storePath,
                   std::string sceneList) {
  engine::EngineOptions o;
  o.levelsDir = std::move(levelsDir);
  o.sceneList = std::move(sceneList);
  o.storePath = std::move(storePath);
  o.seed = seed;
  o.echoLog = false;
  // The session and trace hold pointers to members declared before session_, so those outlive it
  // on destruction.
  session_ = std::make_unique<game::GameSession>(std::move(o), &publisherLog_);
  E().Registry().Register<Recorder>("Recorder");
  E().GetTrace().Attach(&trace_);
  CallLog().clear();
  Recorder::logTicks = false;
}

engine::Scene& TestGame::Load(const std::string& relPath) {
  std::string err = E().LoadScenePath(E().Options().levelsDir + "/" + relPath);
  EXPECT_EQ(err, "");
  // EXPECT_EQ only records a failure and carries on; the throw prevents dereferencing a null
  // scene.
  if (!E().ActiveScene()) throw std::runtime_error("no scene: " + err);
  return *E().ActiveScene();
}

engine::Scene& TestGame::LoadIndex(int index) {
  if (E().Scenes().empty()) {
    EXPECT_EQ(E().LoadSceneList(), "");
  }
  std::string err = E().LoadScene(index);
  EXPECT_EQ(err, "");
  if (!E().ActiveScene()) throw std::runtime_error("no scene: " + err);
  return *E().ActiveScene();
}

void TestGame::Run(int frames, float dt) {
  for (int i = 0; i < frames; ++i) E().Frame(dt);
}

std::vector<std::string> TestGame::TraceLines(const std::string& type) const {
  std::vector<std::string> out;
  std::istringstream in(trace_.str());
  // Plain text match without spaces; the closing quote keeps "hit" from matching "hits".
  std::string needle = "\"type\":\"" + type + "\"";
  for (std::string line; std::getline(in, line);)
    if (line.find(needle) != std::string::npos) out.push_back(line);
  return out;
}

}  // namespace testing_support
