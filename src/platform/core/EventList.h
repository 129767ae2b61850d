#pragma once
// A typed subscriber list: handlers are (target component, member operation) pairs, called in
// subscription order. The list is replaced as a whole on every change, so a raise in progress
// keeps calling the handlers it started with. A handler whose component has been destroyed is
// skipped, so nothing ever calls into a destroyed component.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"

namespace engine {

template <typename... Args>
class EventList {
 public:
  /// Appends a handler; the same handler may be added more than once (it is then called once
  /// per entry).
  template <typename T>
  void Subscribe(T* target, void (T::*fn)(Args...)) {
    auto next = std::make_shared<std::vector<Handler>>(list_ ? *list_ : std::vector<Handler>{});
    next->push_back(Make(target, fn));
    list_ = std::move(next);
  }

  /// Removes the last entry equal to (target, fn); does nothing when there is none.
  template <typename T>
  void Unsubscribe(T* target, void (T::*fn)(Args...)) {
    if (!list_) return;
    Handler h = Make(target, fn);
    for (size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i].Same(h)) {
        auto next = std::make_shared<std::vector<Handler>>(*list_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        list_ = std::move(next);
        return;
      }
    }
  }

  /// Calls every handler of the list as it stands now, in order. Returns at once when empty.
  void Raise(Args... args) const {
    if (!list_ || list_->empty()) return;
    std::shared_ptr<const std::vector<Handler>> snapshot = list_;
    for (const Handler& h : *snapshot)
      if (Component* c = h.target.Get()) h.call(c, h, args...);
  }

  size_t Count() const { return list_ ? list_->size() : 0; }
  bool Empty() const { return Count() == 0; }

 private:
  struct Handler {
    ComponentRef<Component> target;
    void (*call)(Component*, const Handler&, Args...);
    // The member pointer, stored as bytes so handlers of any class fit one list.
    alignas(void*) unsigned char fn[2 * sizeof(void*)];
    bool Same(const Handler& o) const {
      return target.Get() == o.target.Get() && call == o.call &&
             std::equal(std::begin(fn), std::end(fn), std::begin(o.fn));
    }
  };

  template <typename T>
  static Handler Make(T* target, void (T::*fn)(Args...)) {
    using Fn = void (T::*)(Args...);
    static_assert(sizeof(Fn) <= sizeof(Handler::fn), "member pointer too large");
    Handler h{ComponentRef<Component>(static_cast<Component*>(target)),
              [](Component* c, const Handler& self, Args... a) {
                Fn f;
                std::memcpy(&f, self.fn, sizeof(Fn));
                (static_cast<T*>(c)->*f)(a...);
              },
              {}};
    std::memcpy(h.fn, &fn, sizeof(Fn));
    return h;
  }

  std::shared_ptr<const std::vector<Handler>> list_;
};

}  // namespace engine
