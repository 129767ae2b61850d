#pragma once
// A bot that plays a level through the pointer alone, as a player would: it taps the
// tap-to-start overlay, then holds the pointer and drags the plank towards the point where the
// next ball will cross the player's line, reflecting the ball's path off the side walls. It reads
// the scene the way a player reads the screen and acts only through Input's queued pointer events
// (pixels, origin bottom-left, the screen size from Input). Once the level's outcome shows, it
// lets go. While an attempt plays again (WATCH AGAIN) it does nothing and keeps its state.
//
// With limits it plays at a person's pace: it acts on what it saw a reaction time ago, its
// finger travels no faster than a thumb, and it misjudges where to put the plank by a random
// amount that it draws afresh every reaction time.

#include <cstdint>

namespace engine {
class Engine;
}

namespace game {

/// How far the bot falls short of its best play. All zero: the bot at its best.
struct BotLimits {
  double reaction = 0;    ///< seconds between what the bot sees and what its finger does
  double thumbSpeed = 0;  ///< fastest finger travel, screen widths a second; 0: a quick swipe's
  double aimError = 0;    ///< the plank's aim is off by up to this much either way, world units
  uint64_t seed = 1;      ///< seeds the draws of the aim error (apart from the game's own)
};

/// A person's pace: a quarter of a second to react, a thumb that crosses the screen in about
/// half a second, and an aim that is off by up to 0.6 world units (the resting plank of a stickman
/// level is 1.6 long).
constexpr BotLimits kHumanPace{0.25, 2.0, 0.6, 1};

/// Installs the bot on `engine` through an end-of-frame hook that decides the pointer for the
/// next frame; it follows scene changes by itself. Install it once, before the first frame.
void InstallAutoPlayer(engine::Engine& engine, const BotLimits& limits = {});

}  // namespace game
