#pragma once
// The component classes that level data can name. The engine registers its own at start-up; the
// game registers its classes once, before any scene loads.

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/data/Fields.h"

namespace engine {

class ComponentRegistry {
 public:
  /// Registers class C under `name`, reading its declarations from `C::Declare` when it has one.
  template <typename C>
  ComponentType& Register(const std::string& name) {
    auto type = std::make_unique<ComponentType>(name, std::type_index(typeid(C)));
    if constexpr (requires(TypeBuilder<C> & b) { C::Declare(b); }) {
      TypeBuilder<C> builder(*type);
      C::Declare(builder);
    }
    type->factory_ = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
    type->callbacks_ = Component::CallbacksOf<C>();
    return Add(std::move(type));
  }
  /// The type registered under `name`, or nullptr.
  const ComponentType* Find(const std::string& name) const;
  /// The type registered for a C++ class, or nullptr.
  const ComponentType* Find(std::type_index type) const;
  template <typename C>
  const ComponentType* Find() const {
    return Find(std::type_index(typeid(C)));
  }
  /// Names of every registered type, sorted (for `--help`-style listings and errors).
  std::vector<std::string> Names() const;

 private:
  ComponentType& Add(std::unique_ptr<ComponentType> type);
  std::map<std::string, std::unique_ptr<ComponentType>> byName_;
  std::unordered_map<std::type_index, const ComponentType*> byType_;
};

}  // namespace engine
