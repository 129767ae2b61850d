#pragma once
// Internal: Bullet's hashed pair cache with quicker removal of a body's pairs.
//
// Taking a body out of the world (to rebuild it after its scale changed, say: a pulsing cube does
// that every step) makes Bullet visit every pair of the world twice through a virtual callback,
// once to release the body's contact algorithms and once to remove its pairs. This cache runs the
// same two passes as plain loops: the same pairs are cleaned and removed in the same order, so the
// pair list and the contact manifolds end up exactly as Bullet leaves them.

#include <btBulletCollisionCommon.h>

namespace engine::detail {

class PairCache : public btHashedOverlappingPairCache {
 public:
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                             btDispatcher* dispatcher) override;
};

}  // namespace engine::detail
