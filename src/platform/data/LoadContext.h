#pragma once
// Internal: what a field codec needs while a level file loads: id lookup and template loading.

#include <map>
#include <string>

#include "platform/core/Entity.h"

namespace engine {
class ComponentRegistry;
}

namespace engine::detail {

struct LoadContext {
  virtual ~LoadContext() = default;
  /// The entity with this id in the file being loaded, or nullptr.
  virtual Entity* ResolveId(const std::string& id) = 0;
  /// A template by id (in this file) or by file path; sets `error` when it cannot be had.
  virtual Entity* ResolveTemplate(const std::string& ref, std::string& error) = 0;
  virtual const ComponentRegistry& Registry() const = 0;
};

}  // namespace engine::detail
