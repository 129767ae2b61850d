// World placements are kept between reads: every way of moving an entity or one of its ancestors
// must show in the next read, exactly as if it were derived from the parents anew.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "support/TestEngine.h"

namespace {

using engine::Entity;
using engine::Quat;
using engine::Vec3;

// Derived from the local placements on the spot, never kept.
Vec3 FreshPosition(const Entity& e) {
  return e.Parent() ? e.Parent()->TransformPoint(e.LocalPosition()) : e.LocalPosition();
}
Quat FreshRotation(const Entity& e) {
  return e.Parent() ? FreshRotation(*e.Parent()) * e.LocalRotation() : e.LocalRotation();
}
Vec3 FreshScale(const Entity& e) {
  return e.Parent() ? FreshScale(*e.Parent()) * e.LocalScale() : e.LocalScale();
}

TEST(Placement, KeptPlacementFollowsEveryChange) {
  testing_support::TestGame g;
  engine::Scene& s = g.Load("lifecycle.json");
  Entity* root = s.CreateEntity("Root");
  Entity* mid = s.CreateEntity("Mid");
  Entity* leaf = s.CreateEntity("Leaf");
  Entity* other = s.CreateEntity("Other");
  mid->SetParent(root, false);
  leaf->SetParent(mid, false);
  leaf->SetLocalPosition({0, 1, 2});
  other->SetLocalPosition({5, 0, 0});
  const std::vector<Entity*> all = {root, mid, leaf, other};

  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"root moved",
       [&] {
         root->SetLocalPosition({1, 2, 3});
       }},
      {"mid turned",
       [&] {
         mid->SetLocalEulerAngles({0, 90, 0});
       }},
      {"root scaled",
       [&] {
         root->SetLocalScale({2, 1, 0.5f});
       }},
      {"root turned by quaternion",
       [&] {
         root->SetLocalRotation(Quat::AngleAxis(30, {1, 0, 0}));
       }},
      {"mid placed in the world",
       [&] {
         mid->SetPosition({-4, 0, 1});
       }},
      {"mid turned in the world",
       [&] {
         mid->SetRotation(Quat::AngleAxis(45, {0, 0, 1}));
       }},
      {"mid moved under other, keeping its place", [&] { mid->SetParent(other, true); }},
      {"other moved",
       [&] {
         other->SetLocalPosition({0, 0, -7});
       }},
      {"leaf made a root", [&] { leaf->SetParent(nullptr, false); }},
      {"leaf back under mid, local kept", [&] { leaf->SetParent(mid, false); }},
      {"new child of a read entity",
       [&] {
         Entity* late = s.CreateEntity("Late");
         late->SetParent(leaf, false);
         late->SetLocalPosition({1, 0, 0});
       }},
  };
  for (const auto& [name, change] : changes) {
    // Read everything first, so that the kept values are the old ones.
    for (Entity* e : all) (void)e->Position(), (void)e->Rotation(), (void)e->LossyScale();
    change();
    std::vector<Entity*> now = all;
    if (Entity* late = s.Find("Late")) now.push_back(late);
    for (Entity* e : now) {
      SCOPED_TRACE(name + ": " + e->Name());
      EXPECT_EQ(e->Position(), FreshPosition(*e));
      EXPECT_EQ(e->Rotation(), FreshRotation(*e));
      EXPECT_EQ(e->LossyScale(), FreshScale(*e));
    }
  }
}

}  // namespace
