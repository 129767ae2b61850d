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

/// One side of a pair ended by a collider leaving, by handle: its entity may be gone by the time
/// the event is delivered.
struct EventSide {
  /// The collider; its handle's entity is the collider's entity.
  ComponentRef<Collider> collider;
  /// The rigid body's entity when the collider sits on another entity (a child of the body).
  EntityRef bodyEntity;
  ColliderKey key;
};

/// An event found by a step. Its records stay valid until the event is delivered (records of
/// colliders that leave meanwhile are kept, marked removed, until then).
struct PairEvent {
  PairEventKind kind = PairEventKind::ContactBegin;
  ColliderRecord* a = nullptr;
  ColliderRecord* b = nullptr;
  /// Contact points in the batch's point list, normals pointing from b towards a.
  uint32_t firstPoint = 0, numPoints = 0;
};

/// The end of a pair because one of its colliders left the physics.
struct RemovalEvent {
  PairEventKind kind = PairEventKind::ContactEnd;
  EventSide a, b;
  /// Index of the two entity names kept for the trace (a's, then b's) in the batch's name
  /// list; -1 when none were kept.
  int32_t names = -1;
};

/// The events of one dispatch: the ends caused by colliders leaving, then the steps' events.
struct EventBatch {
  std::vector<RemovalEvent> removals;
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
  /// Reads the pairs of the step that just ran and appends their events. `ranks` colliders are
  /// numbered in key order under numbering `epoch` (ColliderRecord::rank): contacts are put in
  /// order by those numbers in two counting passes instead of a comparison sort.
  void Collect(btDispatcher& dispatcher, uint32_t ranks, uint32_t epoch);
  /// The collider leaves the physics: its pairs end, with events queued for the next dispatch.
  void ColliderRemoved(const ColliderRecord& collider, bool keepNames);
  /// Moves the events to deliver out of the tracker (swapping with `batch`, which should be
  /// empty); events raised while they are delivered go to the next batch.
  void TakeEvents(EventBatch& batch) { std::swap(batch, pending_); }
  /// Pairs touching after the last step.
  size_t TouchingCount() const { return touching_.size(); }
  /// Step events wait for delivery (records they name must be kept).
  bool HasStepEvents() const { return !pending_.steps.empty(); }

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
    uint32_t rankA, rankB;  // the colliders' ranks, kept here for the counting passes
    bool flip;              // the pair's a is Bullet's body 1
  };
  // What gets sorted, 16 bytes, so that sorting a busy step stays cheap: the pair's first
  // collider id, then its second id and the point's index into raw_ (which keeps Bullet's order
  // among the points of one pair) packed together.
  struct SortItem {
    uint64_t first;
    uint64_t second;
    friend bool operator<(const SortItem& x, const SortItem& y) {
      return x.first != y.first ? x.first < y.first : x.second < y.second;
    }
  };
  static constexpr int kIndexBits = 20;  // up to a million contact points a step
  static PairKey KeyOf(const SortItem& s) {
    return {ColliderKey::FromPacked(s.first), ColliderKey::FromPacked(s.second >> kIndexBits)};
  }
  static uint32_t IndexOf(const SortItem& s) {
    return static_cast<uint32_t>(s.second & ((1u << kIndexBits) - 1));
  }
  static EventSide Side(const ColliderRecord& c);
  void Emit(PairEventKind kind, const Touching& t, size_t first, size_t end);
  void SortByRanks(uint32_t ranks);

  std::vector<Touching> touching_;  // sorted by key
  std::vector<Touching> next_;
  std::vector<RawPoint> raw_;
  std::vector<SortItem> sorted_;
  std::vector<SortItem> unsorted_;
  std::vector<uint32_t> byRank_;   // per collider rank: counts, then places
  std::vector<uint32_t> between_;  // raw_ indices ordered by their second collider
  std::vector<uint32_t> order_;    // raw_ indices in their final order
  EventBatch pending_;
};

}  // namespace engine::detail
