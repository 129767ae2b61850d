#pragma once
// Test support: an engine on the fixture levels with an in-memory store, a trace captured in a
// string, and a few recording components registered under test-only names.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameSession.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/time/Routine.h"

namespace testing_support {

/// Every callback a Recorder receives, as "label:Callback", in call order.
std::vector<std::string>& CallLog();

/// Logs its callbacks. Fields: "label", "link" (an entity), "peer" (another Recorder).
class Recorder : public engine::Component {
 public:
  std::string label;
  engine::EntityRef link;
  engine::ComponentRef<Recorder> peer;
  engine::Template spawn;
  int updates = 0;
  int fixedUpdates = 0;

  void OnCreated() override { Log("Created"); }
  void OnActivated() override { Log("Activated"); }
  void OnDeactivated() override { Log("Deactivated"); }
  void OnStart() override { Log("Start"); }
  void OnUpdate() override {
    ++updates;
    if (logTicks) Log("Update");
  }
  void OnFixedUpdate() override { ++fixedUpdates; }
  void OnDestroyed() override { Log("Destroyed"); }
  void Ping() { Log("Ping"); }

  static bool logTicks;
  static void Declare(engine::TypeBuilder<Recorder>& t) {
    t.Field("label", &Recorder::label)
        .Field("link", &Recorder::link)
        .Field("peer", &Recorder::peer)
        .Field("spawn", &Recorder::spawn)
        .Operation("Ping", &Recorder::Ping);
  }

 private:
  void Log(const char* what) { CallLog().push_back(label + ":" + what); }
};

/// A game session on the fixture levels with its trace in memory.
class TestGame {
 public:
  explicit TestGame(std::string levelsDir = RICOCHET_FIXTURES_DIR, uint64_t seed = 1,
                    std::string storePath = ":memory:", std::string sceneList = "scenes.json");
  engine::Engine& E() { return session_->GetEngine(); }
  game::GameSession& Session() { return *session_; }
  /// Loads a fixture scene by path relative to the levels directory; fails the test on error.
  engine::Scene& Load(const std::string& relPath);
  /// Reads the levels directory's scene list and loads scene `index`; fails the test on error.
  engine::Scene& LoadIndex(int index);
  /// Runs n frames of dt seconds.
  void Run(int frames, float dt = 1.f / 60.f);
  std::string TraceText() const { return trace_.str(); }
  /// Trace lines whose "type" is `type`.
  std::vector<std::string> TraceLines(const std::string& type) const;

 private:
  std::ostringstream trace_;
  std::string publisherLog_;
  std::unique_ptr<game::GameSession> session_;
};

}  // namespace testing_support
