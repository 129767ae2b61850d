// The event hub: subscription order, duplicates, changes during a raise, destroyed subscribers,
// and a new scene's hub replacing the old one.

#include <gtest/gtest.h>

#include "flow/GameEvents.h"
#include "flow/UIEvents.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

using game::GameEvents;
using testing_support::TestGame;

namespace {

// Shared by all listeners, so that one list shows the order of calls across them. It outlives each
// test, which is why SetUp clears it.
std::vector<std::string> calls;

struct Listener : engine::Component {
  std::string name;
  std::function<void()> during;  // runs inside the handler
  // The name is recorded before `during` runs, so a callback that unsubscribes or destroys its own
  // listener still leaves a trace of the call.
  void Heard() {
    calls.push_back(name);
    if (during) during();
  }
  void Score(int s) { calls.push_back(name + ":" + std::to_string(s)); }
};

// Loads a new scene for each test and attaches two listeners to it. The raw pointers belong to
// that scene and are good only until it is replaced or their entity is destroyed.
struct HubTest : ::testing::Test {
  TestGame g;
  GameEvents* hub = nullptr;
  Listener* a = nullptr;
  Listener* b = nullptr;
  void SetUp() override {
    calls.clear();
    engine::Scene& s = g.Load("flow/hub.json");
    hub = GameEvents::gameEvents.Get();
    ASSERT_NE(hub, nullptr) << "the hub registers itself when it is created";
    a = s.Find("A")->AddComponent<Listener>();
    a->name = "a";
    b = s.Find("B")->AddComponent<Listener>();
    b->name = "b";
  }
};

}  // namespace

TEST_F(HubTest, RaiseCallsSubscribersInOrderAndAnEmptyListDoesNothing) {
  hub->PlankRicochet();  // no subscribers
  EXPECT_TRUE(calls.empty());
  // b subscribes before a, so the expected result can only come from subscription order and not
  // from the order in which the listeners were made.
  hub->onAddScore.Subscribe(b, &Listener::Score);
  hub->onAddScore.Subscribe(a, &Listener::Score);
  hub->AddScore(7);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:7", "a:7"}));
  EXPECT_NE(g.TraceLines("raise").back().find(R"("event":"onAddScore","args":[7])"),
            std::string::npos);
}

TEST_F(HubTest, DuplicateSubscriptionsAndUnsubscribeRemovesOneAtATime) {
  hub->onLevelSuccess.Subscribe(a, &Listener::Heard);
  hub->onLevelSuccess.Subscribe(b, &Listener::Heard);
  hub->onLevelSuccess.Subscribe(a, &Listener::Heard);
  hub->LevelSuccess();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
  calls.clear();
  // The list is a, b, a at this point. Removing the last a leaves a, b, whereas removing the first
  // would leave b, a, so the next check tells the two apart.
  hub->onLevelSuccess.Unsubscribe(a, &Listener::Heard);  // the last "a" goes
  hub->LevelSuccess();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  calls.clear();
  hub->onLevelSuccess.Unsubscribe(b, &Listener::Heard);
  hub->onLevelFailed.Unsubscribe(a, &Listener::Heard);  // not in that list: no change
  hub->LevelSuccess();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(HubTest, ChangesDuringARaiseApplyToLaterRaisesOnly) {
  hub->onGameStart.Subscribe(a, &Listener::Heard);
  hub->onGameStart.Subscribe(b, &Listener::Heard);
  // The callback removes both listeners and adds a again while the raise is under way. The running
  // raise still calls b and does not call a a second time; the next one sees only the new list.
  a->during = [&] {
    hub->onGameStart.Unsubscribe(a, &Listener::Heard);
    hub->onGameStart.Unsubscribe(b, &Listener::Heard);
    hub->onGameStart.Subscribe(a, &Listener::Heard);
  };
  hub->GameStart();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"})) << "b was in the list when it began";
  calls.clear();
  // Without this reset the second raise would edit the subscriptions again.
  a->during = nullptr;
  hub->GameStart();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(HubTest, DestroyedSubscriberIsNeverCalled) {
  hub->onEnemyDie.Subscribe(a, &Listener::Heard);
  hub->onEnemyDie.Subscribe(b, &Listener::Heard);
  g.E().ActiveScene()->Destroy(&a->GetEntity());
  // Destruction takes effect at the end of a frame, so one has to run before a counts as gone.
  g.Run(1);
  hub->EnemyDie();
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
  // Destroyed while a raise is in progress: still alive until the end of the frame, so the
  // deferred destruction makes the call safe; after the frame it is skipped.
  b->during = [&] { g.E().ActiveScene()->Destroy(&b->GetEntity()); };
  calls.clear();
  hub->EnemyDie();
  g.Run(1);
  hub->EnemyDie();
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(HubTest, AfterASceneReloadOnlyTheNewSceneIsReached) {
  hub->onLevelFailed.Subscribe(a, &Listener::Heard);
  // A ComponentRef can be asked whether its target still exists, which the raw `hub` pointer
  // cannot once the load has destroyed the old scene.
  engine::ComponentRef<GameEvents> oldHub = GameEvents::gameEvents;
  g.Load("flow/hub.json");
  EXPECT_FALSE(oldHub);
  GameEvents* fresh = GameEvents::gameEvents.Get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->onLevelFailed.Count(), 0u) << "the new hub starts with empty lists";
  // The old a and b went with their scene, so a listener from the new one is needed. The earlier
  // subscription of a would show up in `calls` if it had survived.
  auto* c = g.E().ActiveScene()->Find("A")->AddComponent<Listener>();
  c->name = "new";
  fresh->onLevelFailed.Subscribe(c, &Listener::Heard);
  fresh->LevelFailed();
  EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
}

// Checks the second hub with a two-argument event. The stored pair keeps health before id, so
// swapped arguments would fail the comparison.
TEST_F(HubTest, UIEventsHubRaisesToItsSubscribers) {
  struct HealthListener : engine::Component {
    std::vector<std::pair<int, int>> seen;
    void Changed(int health, int id) { seen.emplace_back(health, id); }
  };
  auto* l = a->GetEntity().AddComponent<HealthListener>();
  ASSERT_TRUE(game::UIEvents::uiEvents);
  game::UIEvents::uiEvents->onEnemyHealthChange.Subscribe(l, &HealthListener::Changed);
  game::UIEvents::uiEvents->EnemyHealthChange(40, 3);
  EXPECT_EQ(l->seen, (std::vector<std::pair<int, int>>{{40, 3}}));
}
