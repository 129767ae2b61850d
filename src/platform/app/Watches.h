#pragma once
// The trace records of `--watch`: each frame, the placement of the named entities, or one field
// of one of their components (NAME.Component.field).

#include <string>
#include <vector>

namespace engine {

class Engine;

/// Writes the watch records for the active scene to the engine's trace (when it is attached).
void RecordWatches(Engine& engine, const std::vector<std::string>& watch);

}  // namespace engine
