/*
 * Collect reads the close contact points out of Bullet's manifolds, sorts them by collider pair
 * and merges them with touching_, the pairs kept from the previous step. The merge queues events
 * in pending_ and leaves the new touching_ sorted by key, which the next merge relies on.
 * ColliderRemoved ends pairs outside the merge and erases them in place, which keeps that order.
 * Raw points are pointers into the manifolds, so they are read only while Collect runs.
 */
#include "platform/physics/internal/ContactTracker.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Entity.h"
#include "platform/physics/internal/BulletMath.h"

namespace engine::detail {

EventSide ContactTracker::Side(const ColliderRecord& c) {
  return {c.ref, c.bodyEntity, c.key};
}

// Copies the points sorted_[first, end) to the end of the batch's list; the event refers to them
// by index, which stays right when the list grows. An empty range gives an event without points.
void ContactTracker::Emit(PairEventKind kind, const Touching& t, size_t first, size_t end) {
  PairEvent& ev = pending_.steps.emplace_back();
  ev.kind = kind;
  ev.a = t.a;
  ev.b = t.b;
  ev.firstPoint = static_cast<uint32_t>(pending_.points.size());
  ev.numPoints = static_cast<uint32_t>(end - first);
  for (size_t k = first; k < end; ++k) {
    const RawPoint& r = raw_[IndexOf(sorted_[k])];
    const btManifoldPoint& pt = *r.point;
    // Bullet's normal points from body 1 towards body 0; stored pointing towards side a.
    Vec3 normal = FromBt(pt.m_normalWorldOnB);
    Vec3 where = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    pending_.points.push_back({where, r.flip ? -normal : normal, pt.getDistance()});
  }
}

void ContactTracker::Collect(btDispatcher& dispatcher, uint32_t ranks, uint32_t epoch) {
  raw_.clear();
  sorted_.clear();
  bool ranked = true;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int n = manifold->getNumContacts();
    if (!n) continue;
    auto* o0 = static_cast<const PhysObject*>(manifold->getBody0()->getUserPointer());
    auto* o1 = static_cast<const PhysObject*>(manifold->getBody1()->getUserPointer());
    if (!o0 || !o1) continue;
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& pt = manifold->getContactPoint(i);
      if (pt.getDistance() > kContactSlop) continue;
      // For compound shapes the point's index names the child, that is the collider.
      ColliderRecord* c0 = o0->ColliderAt(pt.m_index0);
      ColliderRecord* c1 = o1->ColliderAt(pt.m_index1);
      if (!c0 || !c1) continue;
      // Bullet may report the same two colliders either way round; ordering them by key lets the
      // merge recognise the pair from step to step.
      bool flip = c1->key < c0->key;
      const ColliderRecord* a = flip ? c1 : c0;
      const ColliderRecord* b = flip ? c0 : c1;
      assert(b->key.packed >> (64 - kIndexBits) == 0 && raw_.size() < (1u << kIndexBits) &&
             "entity serial or contact count beyond the packed sort key");
      // Second id 5 with point 3 packs to 5 << 20 | 3 = 5242883, so comparing this one number
      // orders by id, then by point. The id must fit in the upper 44 bits.
      sorted_.push_back({a->key.packed, b->key.packed << kIndexBits | raw_.size()});
      raw_.push_back({flip ? c1 : c0, flip ? c0 : c1, &pt, a->rank, b->rank, flip});
      // A single collider without a rank from this epoch sends the whole step to the comparison
      // sort, as its rank could misplace it.
      ranked = ranked && a->rankEpoch == epoch && b->rankEpoch == epoch;
    }
  }
  if (ranked)
    SortByRanks(ranks);
  else
    std::sort(sorted_.begin(), sorted_.end());

  // Merge the step's pairs with the previous step's, both sorted by key.
  next_.clear();
  size_t i = 0, j = 0;
  while (i < sorted_.size() || j < touching_.size()) {
    PairKey key;
    if (i < sorted_.size()) key = KeyOf(sorted_[i]);
    if (i < sorted_.size() && (j == touching_.size() || key < touching_[j].key)) {
      // Not touching before: it begins only when it really touches.
      size_t end = i;
      bool touches = false;
      for (; end < sorted_.size() && sorted_[end].first == sorted_[i].first &&
             (sorted_[end].second >> kIndexBits) == (sorted_[i].second >> kIndexBits);
           ++end)
        touches = touches || raw_[IndexOf(sorted_[end])].point->getDistance() <= 0;
      // A new pair whose nearest point is at 0.004 gets no event and is not kept, while a pair
      // already touching persists at that distance.
      if (touches) {
        const RawPoint& r = raw_[IndexOf(sorted_[i])];
        Touching t{key, r.a, r.b, r.a->trigger || r.b->trigger};
        if (t.trigger)
          Emit(PairEventKind::TriggerEnter, t, i, i);
        else
          Emit(PairEventKind::ContactBegin, t, i, end);
        next_.push_back(t);
      }
      i = end;
    } else if (j < touching_.size() && (i == sorted_.size() || touching_[j].key < key)) {
      const Touching& t = touching_[j++];
      Emit(t.trigger ? PairEventKind::TriggerExit : PairEventKind::ContactEnd, t, 0, 0);
    } else {  // touching before and still within reach
      const Touching& t = touching_[j++];
      size_t end = i;
      while (end < sorted_.size() && sorted_[end].first == sorted_[i].first &&
             (sorted_[end].second >> kIndexBits) == (sorted_[i].second >> kIndexBits))
        ++end;
      if (!t.trigger) Emit(PairEventKind::ContactPersist, t, i, end);
      // The stored entry is carried over whole, so the pair's last event matches its first even if
      // a collider's trigger flag has changed since.
      next_.push_back(t);
      i = end;
    }
  }
  touching_.swap(next_);
}

void ContactTracker::SortByRanks(uint32_t ranks) {
  // The order of the comparison sort, (first id, second id, point index), from two stable
  // counting passes over the colliders' ranks: by the second collider, then by the first.
  const size_t n = sorted_.size();
  // Counts are stored one slot up, so the running sum turns them into each rank's first place:
  // counts 2, 0, 1 give places 0, 2, 2. Reading `in` front to back keeps equal ranks in order.
  // Every rank must be below `ranks`.
  auto pass = [this, ranks](auto rankOf, const auto& in, auto& out) {
    byRank_.assign(static_cast<size_t>(ranks) + 1, 0);
    for (uint32_t i : in) ++byRank_[rankOf(raw_[i]) + 1];
    for (size_t r = 1; r < byRank_.size(); ++r) byRank_[r] += byRank_[r - 1];
    for (uint32_t i : in) out[byRank_[rankOf(raw_[i])]++] = i;
  };
  between_.resize(n);
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
  pass([](const RawPoint& p) { return p.rankB; }, order_, between_);
  pass([](const RawPoint& p) { return p.rankA; }, between_, order_);
  unsorted_.swap(sorted_);
  sorted_.resize(n);
  for (size_t i = 0; i < n; ++i) sorted_[i] = unsorted_[order_[i]];
}

void ContactTracker::ColliderRemoved(const ColliderRecord& c, bool keepNames) {
  // The predicate also queues the event; remove_if applies it exactly once to each pair, so no end
  // is reported twice.
  auto it = std::remove_if(touching_.begin(), touching_.end(), [&](const Touching& t) {
    if (t.a != &c && t.b != &c) return false;
    RemovalEvent& ev = pending_.removals.emplace_back();
    ev.kind = t.trigger ? PairEventKind::TriggerExit : PairEventKind::ContactEnd;
    ev.a = Side(*t.a);
    ev.b = Side(*t.b);
    if (keepNames) {
      ev.names = static_cast<int32_t>(pending_.names.size());
      pending_.names.push_back(t.a->entity->Name());
      pending_.names.push_back(t.b->entity->Name());
    }
    return true;
  });
  touching_.erase(it, touching_.end());
}

}  // namespace engine::detail
