#pragma once
// A bot that plays a level through the pointer alone, as a player would: it taps the
// tap-to-start overlay, then holds the pointer and drags the plank towards the point where the
// next ball will cross the player's line, reflecting the ball's path off the side walls. It reads
// the scene the way a player reads the screen and acts only through Input's queued pointer events
// (pixels, origin bottom-left, the screen size from Input). Once the level's outcome shows, it
// lets go.

namespace engine {
class Engine;
}

namespace game {

/// Installs the bot on `engine` through an end-of-frame hook that decides the pointer for the
/// next frame; it follows scene changes by itself. Install it once, before the first frame.
void InstallAutoPlayer(engine::Engine& engine);

}  // namespace game
