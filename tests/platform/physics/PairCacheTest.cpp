// The engine's pair cache against Bullet's own, and the behaviour of Bullet's broadphase that the
// physics world relies on: the same additions, moves and removals leave the same pair list and
// the same contact manifolds, in the same order; removing a pair moves the last pair into its
// place; and after a step every two objects whose broadphase boxes overlap are a pair (the second
// sweep of a fast ball takes its candidates from its pairs). Checked against the Bullet version
// CMake accepts; another version must pass these first.

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/internal/PairCache.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

int IndexOf(const btBroadphaseProxy* proxy) {
  return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
}

// Twelve spheres of radius 0.5 on a 4 x 3 grid 0.8 apart: neighbours overlap, so the broadphase
// holds pairs along rows, columns and diagonals.
btVector3 Home(int i) {
  return {0.8f * static_cast<float>(i % 4), 0, 0.8f * static_cast<float>(i / 4)};
}
constexpr int kBodies = 12;

// A collision world on Bullet's tree broadphase with the given pair cache.
class World {
 public:
  explicit World(std::unique_ptr<btHashedOverlappingPairCache> cache)
      : cache_(std::move(cache)),
        dispatcher_(&config_),
        broadphase_(cache_.get()),
        world_(&dispatcher_, &broadphase_, &config_) {
    for (int i = 0; i < kBodies; ++i) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(&sphere_);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Home(i)));
      o->setUserIndex(i);
      objects_.push_back(std::move(o));
      Add(i);
    }
    Step();
  }
  ~World() {
    for (auto& o : objects_)
      if (o->getBroadphaseHandle()) world_.removeCollisionObject(o.get());
  }

  void Add(int i) { world_.addCollisionObject(objects_[static_cast<size_t>(i)].get()); }
  void Remove(int i) { world_.removeCollisionObject(objects_[static_cast<size_t>(i)].get()); }
  void Move(int i, btVector3 to) {
    objects_[static_cast<size_t>(i)]->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), to));
  }
  void Step() { world_.performDiscreteCollisionDetection(); }

  Pairs PairList() const {
    Pairs out;
    const btBroadphasePairArray& pairs = cache_->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
      out.emplace_back(IndexOf(pairs[i].m_pProxy0), IndexOf(pairs[i].m_pProxy1));
    return out;
  }
  Pairs Manifolds() {
    Pairs out;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      out.emplace_back(m->getBody0()->getUserIndex(), m->getBody1()->getUserIndex());
    }
    return out;
  }
  // The objects in the world whose broadphase boxes overlap and are not a pair.
  std::vector<std::string> UnpairedOverlaps() {
    std::vector<std::string> out;
    for (int a = 0; a < kBodies; ++a)
      for (int b = a + 1; b < kBodies; ++b) {
        btBroadphaseProxy* pa = objects_[static_cast<size_t>(a)]->getBroadphaseHandle();
        btBroadphaseProxy* pb = objects_[static_cast<size_t>(b)]->getBroadphaseHandle();
        if (!pa || !pb) continue;
        if (!TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax))
          continue;
        if (!cache_->findPair(pa, pb)) out.push_back(std::to_string(a) + "-" + std::to_string(b));
      }
    return out;
  }

 private:
  std::unique_ptr<btHashedOverlappingPairCache> cache_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  btSphereShape sphere_{0.5f};
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

struct Op {
  enum Kind { kRemove, kAdd, kMove, kStep } kind;
  int body = 0;
  btVector3 to{0, 0, 0};
};

struct Case {
  const char* name;
  std::vector<Op> ops;
};

const btVector3 kFar{40, 0, 40};

const Case kCases[] = {
    {"the first body goes", {{Op::kRemove, 0}, {Op::kStep}}},
    {"a body in the middle goes", {{Op::kRemove, 5}, {Op::kStep}}},
    {"the last body goes", {{Op::kRemove, 11}, {Op::kStep}}},
    {"a body is rebuilt where it stands",
     {{Op::kRemove, 6}, {Op::kAdd, 6}, {Op::kStep}, {Op::kRemove, 1}, {Op::kAdd, 1}, {Op::kStep}}},
    {"bodies move apart and together, then one goes",
     {{Op::kMove, 3, kFar},
      {Op::kStep},
      {Op::kMove, 9, {1.2f, 0, 0.4f}},
      {Op::kStep},
      {Op::kRemove, 9},
      {Op::kStep}}},
    {"every body goes in turn",
     {{Op::kRemove, 4},
      {Op::kRemove, 0},
      {Op::kStep},
      {Op::kRemove, 10},
      {Op::kRemove, 5},
      {Op::kRemove, 1},
      {Op::kStep},
      {Op::kRemove, 11},
      {Op::kRemove, 2},
      {Op::kRemove, 8},
      {Op::kRemove, 3},
      {Op::kRemove, 7},
      {Op::kRemove, 6},
      {Op::kRemove, 9},
      {Op::kStep}}},
};

TEST(PairCache, LeavesThePairsAndManifoldsAsBulletsOwnCache) {
  for (const Case& c : kCases) {
    World bullet(std::make_unique<btHashedOverlappingPairCache>());
    World ours(std::make_unique<engine::detail::PairCache>());
    ASSERT_GT(bullet.PairList().size(), 20u) << "neighbours overlap";
    for (size_t i = 0; i < c.ops.size(); ++i) {
      for (World* w : {&bullet, &ours}) {
        const Op& op = c.ops[i];
        if (op.kind == Op::kRemove) w->Remove(op.body);
        if (op.kind == Op::kAdd) w->Add(op.body);
        if (op.kind == Op::kMove) w->Move(op.body, op.to);
        if (op.kind == Op::kStep) w->Step();
      }
      EXPECT_EQ(ours.PairList(), bullet.PairList()) << c.name << ", after step " << i;
      EXPECT_EQ(ours.Manifolds(), bullet.Manifolds()) << c.name << ", after step " << i;
      if (c.ops[i].kind == Op::kStep) {
        EXPECT_EQ(ours.UnpairedOverlaps(), std::vector<std::string>{}) << c.name;
      }
    }
  }
}

TEST(PairCache, BulletMovesTheLastPairIntoARemovedPairsPlace) {
  // What the cache's removal loop relies on: the pair list is a swap-and-pop array.
  World w(std::make_unique<btHashedOverlappingPairCache>());
  Pairs before = w.PairList();
  ASSERT_GT(before.size(), 3u);
  w.Remove(11);  // a corner: only a few pairs, none of them last but one
  Pairs after = w.PairList();
  Pairs expected = before;
  for (size_t i = 0; i < expected.size();) {
    if (expected[i].first == 11 || expected[i].second == 11) {
      expected[i] = expected.back();
      expected.pop_back();
    } else {
      ++i;
    }
  }
  EXPECT_EQ(after, expected);
}

}  // namespace
