#include "platform/physics/internal/PairCache.h"

#include <algorithm>

namespace engine::detail {

namespace {
bool Contains(const btBroadphasePair& pair, const btBroadphaseProxy* proxy) {
  return pair.m_pProxy0 == proxy || pair.m_pProxy1 == proxy;
}
}  // namespace

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                btBroadphaseProxy* proxy1) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  if (getNumOverlappingPairs() != before) {  // a new pair, not one found again
    partners_[proxy0].push_back(proxy1);
    partners_[proxy1].push_back(proxy0);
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
  auto it = partners_.find(proxy);
  if (it == partners_.end()) return;
  std::vector<btBroadphaseProxy*>& list = it->second;
  auto at = std::find(list.begin(), list.end(), partner);
  if (at != list.end()) {
    *at = list.back();
    list.pop_back();
  }
  if (list.empty()) partners_.erase(it);
}

void PairCache::FindPlaces(btBroadphaseProxy* proxy) {
  places_.clear();
  auto it = partners_.find(proxy);
  if (it == partners_.end()) return;
  const btBroadphasePair* first = getOverlappingPairArrayPtr();
  for (btBroadphaseProxy* partner : it->second)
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
  partners_.erase(proxy);
}

}  // namespace engine::detail
