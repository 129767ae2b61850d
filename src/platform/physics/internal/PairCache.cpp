#include "platform/physics/internal/PairCache.h"

#include <algorithm>

namespace engine::detail {

namespace {
bool Contains(const btBroadphasePair& pair, const btBroadphaseProxy* proxy) {
  return pair.m_pProxy0 == proxy || pair.m_pProxy1 == proxy;
}

btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
  return static_cast<btCollisionObject*>(proxy->m_clientObject);
}
}  // namespace

PairCache::Partners* PairCache::Find(const btBroadphaseProxy* proxy) {
  const int slot = ObjectOf(proxy)->getUserIndex3();
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return nullptr;
  Partners& p = slots_[static_cast<size_t>(slot)];
  return p.proxy == proxy ? &p : nullptr;
}

PairCache::Partners& PairCache::Open(btBroadphaseProxy* proxy) {
  if (Partners* p = Find(proxy)) return *p;
  int slot;
  if (free_.empty()) {
    slot = static_cast<int>(slots_.size());
    slots_.emplace_back();
  } else {
    slot = free_.back();
    free_.pop_back();
  }
  Partners& p = slots_[static_cast<size_t>(slot)];
  p.proxy = proxy;
  ObjectOf(proxy)->setUserIndex3(slot);
  return p;
}

void PairCache::Close(Partners& p) {
  ObjectOf(p.proxy)->setUserIndex3(-1);
  p.proxy = nullptr;
  p.list.clear();
  free_.push_back(static_cast<int>(&p - slots_.data()));
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                btBroadphaseProxy* proxy1) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  if (getNumOverlappingPairs() != before) {  // a new pair, not one found again
    Open(proxy0).list.push_back(proxy1);
    Open(proxy1).list.push_back(proxy0);
  }
  return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                       btDispatcher* dispatcher) {
  if (findPair(proxy0, proxy1)) {
    Forget(proxy0, proxy1);
    Forget(proxy1, proxy0);
  }
  return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
}

void PairCache::Forget(btBroadphaseProxy* proxy, btBroadphaseProxy* partner) {
  Partners* p = Find(proxy);
  if (!p) return;
  std::vector<btBroadphaseProxy*>& list = p->list;
  auto at = std::find(list.begin(), list.end(), partner);
  if (at != list.end()) {
    *at = list.back();
    list.pop_back();
  }
  if (list.empty()) Close(*p);
}

void PairCache::FindPlaces(btBroadphaseProxy* proxy) {
  places_.clear();
  const Partners* p = Find(proxy);
  if (!p) return;
  const btBroadphasePair* first = getOverlappingPairArrayPtr();
  for (btBroadphaseProxy* partner : p->list)
    if (const btBroadphasePair* pair = findPair(proxy, partner))
      places_.push_back(static_cast<int>(pair - first));
  std::sort(places_.begin(), places_.end());
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Bullet walks the list from the front and cleans each of the proxy's pairs it meets.
  FindPlaces(proxy);
  for (int place : places_) cleanOverlappingPair(getOverlappingPairArray()[place], dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                      btDispatcher* dispatcher) {
  // Bullet walks the list from the front; removing a pair moves the last one into its place,
  // which the walk looks at next. The same removals, in the same order, from the known places.
  FindPlaces(proxy);
  btBroadphasePairArray& pairs = getOverlappingPairArray();
  size_t next = 0;
  while (next < places_.size()) {
    const int place = places_[next];
    const int last = pairs.size() - 1;
    // The last pair is about to move here: if it is one of the proxy's, it is met here.
    if (last != place && places_.back() == last) places_.pop_back();
    const btBroadphasePair& pair = pairs[place];
    removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    if (!(place < pairs.size() && Contains(pairs[place], proxy))) ++next;
  }
  if (Partners* p = Find(proxy)) Close(*p);
}

}  // namespace engine::detail
