#pragma once
// The stored sound switch: "sound" (bool, on when missing). Read once when the game starts and
// applied to the global audio flag; the switch in the settings window writes it.

namespace engine {
class Engine;
}

namespace game {

/// Sets the audio flag to the stored "sound" (true when missing, and then nothing is written).
/// Returns the value applied.
bool ApplyStoredSound(engine::Engine& engine);

}  // namespace game
