#pragma once
// The stored vibration switch: "vibration" (bool, default true). Readers create the key when it
// is missing and apply the stored value to the global haptics flag.

namespace engine {
class Engine;
}

namespace game {

/// Creates "vibration" = true when missing, reads it and sets the haptics flag to it.
/// Returns the value applied.
bool ApplyStoredVibration(engine::Engine& engine);

}  // namespace game
