#pragma once
// Which sound each of the game's events plays, as level data: one cue per event, each naming a
// sound file's stem (levels/sounds/NAME.ogg), its gain and its pitch at the low and the high end
// of the event's value (the ball's speed for a plank hit, a cube's number for its hit). A sound
// from a place in the world pans by that place's x on the screen. The level's copy (on its event
// hub) writes itself into `current` when it is created; events look it up at the moment of use, so
// a scene without one plays nothing.
//
//   {"type": "SoundCues", "camera": "camera",
//    "plank": {"sound": "plank", "gain": 0.8, "pitch": [0.8, 1.6]}, ...}

#include <string>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/data/Record.h"

namespace engine {
class Engine;
}

namespace game {

struct SoundCue {
  /// The sound's name; empty plays nothing.
  std::string sound;
  float gain = 1;
  /// The pitch at the event's value 0 and at 1, in between along the way.
  engine::Vec2 pitch{1, 1};

  static void Declare(engine::RecordBuilder<SoundCue>& r) {
    r.Field("sound", &SoundCue::sound)
        .Field("gain", &SoundCue::gain)
        .Field("pitch", &SoundCue::pitch);
  }
};

class SoundCues : public engine::Component {
 public:
  /// The current level's cues: none before the first is created and after its scene has gone.
  static engine::ComponentRef<SoundCues> current;

  /// The camera whose screen the pan follows (none: every sound plays in the centre).
  engine::EntityRef camera;
  /// The pan at the screen's edges (1: all the way to one side).
  float panWidth = 0.7f;

  SoundCue wall;        ///< a ball off a wall or another ball
  SoundCue plank;       ///< a ball off the plank; value: its speed against its top speed
  SoundCue enemyHit;    ///< a stickman hit and still standing
  SoundCue enemyDeath;  ///< a stickman down
  SoundCue cubeHit;     ///< a number cube hit; value: its number's place up to 2048
  SoundCue cubeBurst;   ///< a number cube gone
  SoundCue boost;       ///< a stickman level's pickup collected
  SoundCue powerUp;     ///< a number-cube level's power-up collected
  SoundCue bomb;
  SoundCue lightning;  ///< an enemy struck by the random kill
  SoundCue extraBall;
  SoundCue warning;  ///< an enemy's warning mark at the line
  SoundCue won;
  SoundCue failed;

  void OnCreated() override;

  /// Plays the cue `which` of the current level, from `where` in the world, at `value` (0..1).
  static void Play(engine::Engine& engine, SoundCue SoundCues::*which, engine::Vec3 where,
                   float value = 0);
  /// The same for an event with no place (it plays in the centre).
  static void Play(engine::Engine& engine, SoundCue SoundCues::*which, float value = 0);

  static void Declare(engine::TypeBuilder<SoundCues>& t) {
    t.Field("camera", &SoundCues::camera)
        .Field("panWidth", &SoundCues::panWidth, {0, 1})
        .Field("wall", &SoundCues::wall)
        .Field("plank", &SoundCues::plank)
        .Field("enemyHit", &SoundCues::enemyHit)
        .Field("enemyDeath", &SoundCues::enemyDeath)
        .Field("cubeHit", &SoundCues::cubeHit)
        .Field("cubeBurst", &SoundCues::cubeBurst)
        .Field("boost", &SoundCues::boost)
        .Field("powerUp", &SoundCues::powerUp)
        .Field("bomb", &SoundCues::bomb)
        .Field("lightning", &SoundCues::lightning)
        .Field("extraBall", &SoundCues::extraBall)
        .Field("warning", &SoundCues::warning)
        .Field("won", &SoundCues::won)
        .Field("failed", &SoundCues::failed);
  }

 private:
  float PanOf(engine::Vec3 where) const;
  void PlayCue(const SoundCue& cue, float pan, float value);
};

}  // namespace game
