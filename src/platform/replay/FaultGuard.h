#pragma once
// The frame loop's guard against internal errors: an exception that escapes a frame (a failed
// engine check, or any other) becomes one log line that names it and says where the replay of
// the attempt so far was written, so that the fault can be played again exactly
// (`ricochet --headless --replay FILE`).

#include <string>

namespace engine {

class Engine;

/// Runs `engine.Frame(dt)`. Returns false after an internal error: the line is logged, the
/// replay is kept, and the run should end (the engine's state is not to be trusted).
bool GuardedFrame(Engine& engine, float dt);

/// Where fault replays go: `faults/` beside a persistent store, else in the system's temporary
/// folder.
std::string FaultDirectory(Engine& engine);

}  // namespace engine
