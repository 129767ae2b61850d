/*
 * Finds the element under the pointer once for a frame with a press or release, then sends the
 * event to its handler. pressed_ carries the pressed element from press to release across frames.
 * The press is handled first, so both in one frame can still make a click.
 */
#include "platform/ui/UIRouting.h"

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/services/Input.h"
#include "platform/ui/UILayout.h"

namespace engine {

namespace {
// The element itself or the nearest ancestor with a component that handles `bit`.
Entity* HandlerFor(Entity* e, uint32_t bit) {
  for (; e; e = e->Parent())
    for (auto& c : e->Components())
      if (c->CallbackMask() & bit) return e;
  return nullptr;
}

template <typename F>
void Deliver(Entity* e, uint32_t bit, F&& call) {
  // Collect first: a handler may add or destroy components.
  std::vector<ComponentRef<Component>> targets;
  for (auto& c : e->Components())
    if (c->CallbackMask() & bit) targets.emplace_back(c.get());
  for (auto& ref : targets)
    if (Component* c = ref.Get(); c && c->IsActive()) call(c);
}
}  // namespace

void UIRouter::Route(Scene& scene, const Input& input) {
  if (!input.PointerDown() && !input.PointerUp()) return;
  PointerEvent ev{input.PointerPosition()};
  Entity* hit = HitTest(scene, ev.position, input.ScreenWidth(), input.ScreenHeight());
  if (input.PointerDown()) {
    // A press over nothing clears the reference, so the next release cannot match an older press.
    pressed_ = hit ? hit->Ref() : EntityRef();
    if (Entity* target = HandlerFor(hit, kHasPointerDown))
      Deliver(target, kHasPointerDown, [&](Component* c) { c->OnPointerDown(ev); });
  }
  if (input.PointerUp()) {
    Entity* pressed = pressed_.Get();
    pressed_ = EntityRef();
    // The hit elements must match, not their handlers: pressing one child of a button and
    // releasing over another is no click.
    if (!pressed || pressed != hit) return;
    if (Entity* target = HandlerFor(hit, kHasPointerClick))
      Deliver(target, kHasPointerClick, [&](Component* c) { c->OnPointerClick(ev); });
  }
}

}  // namespace engine
