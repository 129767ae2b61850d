/*
 * Keeps component types in two maps, an owning one by name and one of plain pointers by C++ class,
 * and answers lookups through either; an unknown key gives nullptr.
 */
#include "platform/data/ComponentRegistry.h"

#include <cassert>

namespace engine {

ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
  assert(!byName_.count(type->Name()) && "component type registered twice");
  // Taken before the move below, which leaves `type` empty.
  ComponentType& ref = *type;
  byType_[ref.TypeIndex()] = &ref;
  byName_[ref.Name()] = std::move(type);
  return ref;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (auto& [n, t] : byName_) names.push_back(n);
  return names;
}

}  // namespace engine
