#include "platform/physics/internal/PairCache.h"

namespace engine::detail {

namespace {
bool Contains(const btBroadphasePair& pair, const btBroadphaseProxy* proxy) {
  return pair.m_pProxy0 == proxy || pair.m_pProxy1 == proxy;
}
}  // namespace

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  btBroadphasePairArray& pairs = getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i)
    if (Contains(pairs[i], proxy)) cleanOverlappingPair(pairs[i], dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                      btDispatcher* dispatcher) {
  // Removing a pair moves the last one into its place, which is looked at next.
  btBroadphasePairArray& pairs = getOverlappingPairArray();
  for (int i = 0; i < pairs.size();) {
    const btBroadphasePair& pair = pairs[i];
    if (Contains(pair, proxy))
      removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    else
      ++i;
  }
}

}  // namespace engine::detail
