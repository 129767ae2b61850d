#pragma once
// Internal: Bullet's hashed pair cache, knowing the pairs of each proxy.
//
// Taking a body out of the world (to rebuild it after its colliders changed, or after a rescale
// of a body made of several colliders; a body of one collider is resized in place) makes Bullet
// walk the whole pair list twice, once to release the body's contact algorithms and once to
// remove its pairs. This cache keeps every proxy's partners in a list of its own, so that it
// finds the body's pairs without the walk; it then cleans and removes them in the order Bullet's
// walks meet them, so that the pair list and the contact manifolds end up exactly as Bullet
// leaves them.

#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine::detail {

class PairCache : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                       btBroadphaseProxy* proxy1) override;
  void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                              btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                             btDispatcher* dispatcher) override;

 private:
  /// The partners of a proxy that has pairs. Pairs come and go every step as balls move, so the
  /// lists live in slots reused from proxy to proxy, and a proxy's collision object keeps the
  /// number of its slot (its third user index, which nothing else uses).
  struct Partners {
    const btBroadphaseProxy* proxy = nullptr;  // nullptr: a free slot
    std::vector<btBroadphaseProxy*> list;
  };
  /// The proxy's slot; nullptr when it has no pairs.
  Partners* Find(const btBroadphaseProxy* proxy);
  /// The proxy's slot, taken when it has none.
  Partners& Open(btBroadphaseProxy* proxy);
  void Close(Partners& partners);
  /// The places in the pair list of the proxy's pairs, lowest first, in `places_`.
  void FindPlaces(btBroadphaseProxy* proxy);
  void Forget(btBroadphaseProxy* proxy, btBroadphaseProxy* partner);

  std::vector<Partners> slots_;
  std::vector<int> free_;
  std::vector<int> places_;
};

}  // namespace engine::detail
