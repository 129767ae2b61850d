#pragma once
// Internal: turns Bullet's contact manifolds into begin / persist / end and enter / exit events.
//
// After each step the touching collider pairs are read from the manifolds, sorted by their
// collider ids and merged with the previous step's pairs. A pair starts touching when one of its
// points is at a distance of 0 or less and keeps touching while one is within kContactSlop, so
// that a resting contact does not flicker between begin and end.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/physics/internal/Records.h"

namespace engine::detail {

/// Distance up to which a touching pair stays touching, world units.
constexpr float kContactSlop = 0.01f;

struct PairKey {
  ColliderKey a, b;  // a < b
  friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

enum class PairEventKind { ContactBegin, ContactPersist, ContactEnd, TriggerEnter, TriggerExit };

/// One side of a pair, by handle: the entities may be gone when the event is delivered.
struct EventSide {
  /// The collider; its handle's entity is the collider's entity.
  ComponentRef<Collider> collider;
  /// The rigid body's entity when the collider sits on another entity (a child of the body).
  EntityRef bodyEntity;
  ColliderKey key;
};

struct PairEvent {
  PairEventKind kind = PairEventKind::ContactBegin;
  EventSide a, b;
  /// Contact points in the batch's point list, normals pointing from b towards a.
  uint32_t firstPoint = 0, numPoints = 0;
  /// For a pair ended by a collider leaving: the index of the two entity names kept for the
  /// trace (a's, then b's) in the batch's name list; -1 otherwise.
  int32_t names = -1;
};

/// The events of one dispatch: the ends caused by colliders leaving, then the steps' events.
struct EventBatch {
  std::vector<PairEvent> removals;
  std::vector<std::string> names;
  std::vector<PairEvent> steps;
  std::vector<ContactPoint> points;
  void Clear() {
    removals.clear();
    names.clear();
    steps.clear();
    points.clear();
  }
};

class ContactTracker {
 public:
  /// Reads the pairs of the step that just ran and appends their events.
  void Collect(btDispatcher& dispatcher);
  /// The collider leaves the physics: its pairs end, with events queued for the next dispatch.
  void ColliderRemoved(const ColliderRecord& collider, bool keepNames);
  /// Moves the events to deliver out of the tracker (swapping with `batch`, which should be
  /// empty); events raised while they are delivered go to the next batch.
  void TakeEvents(EventBatch& batch) { std::swap(batch, pending_); }
  /// Pairs touching after the last step.
  size_t TouchingCount() const { return touching_.size(); }

 private:
  struct Touching {
    PairKey key;
    ColliderRecord* a;
    ColliderRecord* b;
    bool trigger;
  };
  // A contact point found in the manifolds, in Bullet's order.
  struct RawPoint {
    ColliderRecord* a;
    ColliderRecord* b;
    const btManifoldPoint* point;
    bool flip;  // the pair's a is Bullet's body 1
  };
  // What gets sorted: small, so that sorting a busy step stays cheap.
  struct SortItem {
    PairKey key;
    uint32_t index;  // into raw_, which keeps Bullet's order among one pair's points
  };
  static EventSide Side(const ColliderRecord& c);
  void Emit(PairEventKind kind, const Touching& t, size_t first, size_t end);

  std::vector<Touching> touching_;  // sorted by key
  std::vector<Touching> next_;
  std::vector<RawPoint> raw_;
  std::vector<SortItem> sorted_;
  EventBatch pending_;
};

}  // namespace engine::detail
