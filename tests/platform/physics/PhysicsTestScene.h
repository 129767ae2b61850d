#pragma once
// Test support for the physics: an engine on an empty fixture scene, helpers that build bodies
// and colliders in code, and a component that logs the contact and trigger callbacks it gets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

/// One callback as a ContactLog saw it.
struct LoggedEvent {
  std::string receiver;  // the entity that got the callback
  std::string kind;      // "begin", "persist", "end", "enter", "exit"
  std::string other;     // the other entity's name, "" when it is gone
  uint64_t frame = 0;
  const engine::Component* collider = nullptr;  // the receiver's own collider (contacts only)
  std::vector<engine::ContactPoint> contacts;
};

/// Appends every contact and trigger callback of its entity to a log the test owns, so that
/// the log outlives the entity.
class ContactLog : public engine::Component {
 public:
  explicit ContactLog(std::vector<LoggedEvent>* log) : log_(log) {}
  void OnContactBegin(const engine::Collision& c) override { Add("begin", c); }
  void OnContactPersist(const engine::Collision& c) override { Add("persist", c); }
  void OnContactEnd(const engine::Collision& c) override { Add("end", c); }
  void OnTriggerEnter(const engine::TriggerEvent& t) override { Add("enter", t.other); }
  void OnTriggerExit(const engine::TriggerEvent& t) override { Add("exit", t.other); }

 private:
  void Add(const char* kind, const engine::Collision& c) {
    Add(kind, c.other);
    log_->back().collider = c.collider;
    log_->back().contacts = c.contacts;
  }
  void Add(const char* kind, const engine::Entity* other) {
    log_->push_back({GetEntity().Name(),
                     kind,
                     other ? other->Name() : "",
                     GetEngine().FrameCount(),
                     nullptr,
                     {}});
  }
  std::vector<LoggedEvent>* log_;
};

/// An engine on the empty physics fixture, stepped one fixed step per frame.
class PhysicsScene : public ::testing::Test {
 protected:
  void SetUp() override { Load("physics/empty.json"); }

  void Load(const std::string& relPath) {
    std::string err = engine_->LoadScenePath(std::string(RICOCHET_FIXTURES_DIR) + "/" + relPath);
    ASSERT_EQ(err, "");
    scene_ = engine_->ActiveScene();
  }
  /// Runs n frames of exactly one fixed step each.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->Frame(engine::Engine::kFixedDeltaTime);
  }
  engine::PhysicsWorld& World() { return scene_->Physics(); }

  engine::Entity* Make(const std::string& name, engine::Vec3 position,
                       engine::Entity* parent = nullptr) {
    engine::Entity* e = scene_->CreateEntity(name, parent);
    e->SetPosition(position);
    return e;
  }
  /// A static box (no rigid body).
  engine::Entity* StaticBox(const std::string& name, engine::Vec3 position, engine::Vec3 size) {
    engine::Entity* e = Make(name, position);
    e->AddComponent<engine::BoxCollider>()->SetSize(size);
    return e;
  }
  /// A dynamic sphere without gravity.
  engine::Entity* Ball(const std::string& name, engine::Vec3 position, float radius,
                       engine::Vec3 velocity = {}) {
    engine::Entity* e = Make(name, position);
    auto* rb = e->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(velocity);
    e->AddComponent<engine::SphereCollider>()->SetRadius(radius);
    return e;
  }
  /// Adds a ContactLog writing to `log_`.
  void Watch(engine::Entity* e) { e->AddComponent<ContactLog>(&log_); }

  /// The logged callbacks of one receiver, optionally of one kind.
  std::vector<LoggedEvent> EventsOf(const std::string& receiver, const std::string& kind = "") {
    std::vector<LoggedEvent> out;
    for (const LoggedEvent& e : log_)
      if (e.receiver == receiver && (kind.empty() || e.kind == kind)) out.push_back(e);
    return out;
  }
  /// "kind:other" for each logged callback of one receiver.
  std::vector<std::string> Summary(const std::string& receiver) {
    std::vector<std::string> out;
    for (const LoggedEvent& e : EventsOf(receiver)) out.push_back(e.kind + ":" + e.other);
    return out;
  }

  std::vector<LoggedEvent> log_;  // declared first: it outlives the engine's teardown
  std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{
      .levelsDir = RICOCHET_FIXTURES_DIR, .storePath = ":memory:", .echoLog = false});
  engine::Scene* scene_ = nullptr;
};

}  // namespace physics_test
