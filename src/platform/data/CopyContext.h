#pragma once
// Internal: the source-to-copy maps of one template copy. References into the copied tree are
// remapped to the copy's parts; references outside it stay as they are.

#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"

namespace engine::detail {

struct CopyContext {
  std::unordered_map<const Entity*, Entity*> entities;
  std::unordered_map<const Component*, Component*> components;

  Entity* Map(Entity* e) const {
    auto it = entities.find(e);
    return it == entities.end() ? e : it->second;
  }
  Component* Map(Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};

}  // namespace engine::detail
