#pragma once
// A particle effect: bursts and streams of small camera-facing squares or soft dots (sparks,
// confetti). Particles are simulated in world space on game time, in OnUpdate, so they stay where
// they were emitted when the entity moves, and the same run gives the same particles (each
// effect draws from its own generator, seeded from its entity's serial; the game's random
// numbers are not touched).
//
// Playing emits `burst` particles at once, then `rate` per second for `duration` seconds (again
// and again when `loop`). Each particle gets a random lifetime, speed and size from the ranges,
// flies out from the shape, falls with `gravity` and fades (and shrinks) as it ages. Its colour is
// `startColor`, times a random pick of `palette` when the palette is not empty.

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/services/Random.h"

namespace engine {

/// The directions particles fly out in.
enum class ParticleShape {
  Sphere,      ///< every direction
  Hemisphere,  ///< the half towards the entity's +y
  Cone,        ///< within `angle` degrees of the entity's +y
};
template <>
struct EnumNames<ParticleShape> {
  static constexpr std::array names{"Sphere", "Hemisphere", "Cone"};
};

class ParticleEffect : public Component {
 public:
  /// One live particle.
  struct Particle {
    Vec3 position;                 ///< world
    Vec3 velocity;                 ///< world units per second
    Color color;                   ///< at birth
    float size = 0.1f;             ///< at birth, world units across
    float age = 0, lifetime = 1;   ///< seconds
    float rotation = 0, spin = 0;  ///< degrees, degrees per second
  };

  /// Every particle's colour at birth (times a palette pick).
  Color startColor{1, 1, 1, 1};
  /// Colours picked at random per particle (times startColor); empty: startColor alone.
  std::vector<Color> palette;
  /// Ranges [min, max]: seconds, world units per second, world units across.
  Vec2 lifetime{0.6f, 1.0f};
  Vec2 speed{2.f, 4.f};
  Vec2 size{0.1f, 0.2f};
  /// Downward acceleration in world units per second squared.
  float gravity = 0.f;
  /// Fraction of the speed lost per second (air drag), 0..
  float drag = 0.f;
  /// Particles emitted when the effect plays.
  int burst = 20;
  /// Particles per second while it plays.
  float rate = 0.f;
  /// Seconds of emission after play (the burst comes at its start).
  float duration = 1.f;
  /// Plays again (with a new burst) at the end of each duration.
  bool loop = false;
  /// Plays when the component starts (the frame after it is spawned).
  bool playOnStart = true;
  /// Where particles fly.
  ParticleShape shape = ParticleShape::Sphere;
  /// Cone half-angle in degrees.
  float angle = 25.f;
  /// Radius of the ball particles start in, world units.
  float radius = 0.f;
  /// Random spin up to this many degrees per second either way (confetti).
  float spin = 0.f;
  /// Alpha falls to 0 over each particle's life.
  bool fadeOut = true;
  /// Size falls to 0 over each particle's life.
  bool shrink = false;
  /// Soft round dots; false: flat squares (confetti).
  bool round = true;
  /// Live particles beyond this number are not emitted.
  int maxParticles = 1000;

  /// Starts playing from the beginning (emitting the burst now). Callable from any callback.
  void Play();
  /// Stops emitting; live particles play out.
  void Stop() { playing_ = false; }
  /// Removes every live particle.
  void Clear() { particles_.clear(); }
  bool IsPlaying() const { return playing_; }
  /// True while it plays or has live particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& Particles() const { return particles_; }
  /// The colour of a live particle now (fading applied).
  Color ColorOf(const Particle& p) const;
  /// The size of a live particle now (shrinking applied).
  float SizeOf(const Particle& p) const;

  /// Plays when `playOnStart`.
  void OnStart() override;
  /// Ages, moves and emits particles by the frame time.
  void OnUpdate() override;
  /// A switched-off effect stops emitting; its particles stay until it is on again.
  void OnDeactivated() override { playing_ = false; }

  /// Level data: the fields above by their names; operations Play, Stop, Clear.
  static void Declare(TypeBuilder<ParticleEffect>& t) {
    t.Field("startColor", &ParticleEffect::startColor)
        .Field("palette", &ParticleEffect::palette)
        .Field("lifetime", &ParticleEffect::lifetime)
        .Field("speed", &ParticleEffect::speed)
        .Field("size", &ParticleEffect::size)
        .Field("gravity", &ParticleEffect::gravity)
        .Field("drag", &ParticleEffect::drag)
        .Field("burst", &ParticleEffect::burst, kCount)
        .Field("rate", &ParticleEffect::rate, Bounds{0, 100000})
        .Field("duration", &ParticleEffect::duration, kSeconds)
        .Field("loop", &ParticleEffect::loop)
        .Field("playOnStart", &ParticleEffect::playOnStart)
        .Field("shape", &ParticleEffect::shape)
        .Field("angle", &ParticleEffect::angle)
        .Field("radius", &ParticleEffect::radius)
        .Field("spin", &ParticleEffect::spin)
        .Field("fadeOut", &ParticleEffect::fadeOut)
        .Field("shrink", &ParticleEffect::shrink)
        .Field("round", &ParticleEffect::round)
        .Field("maxParticles", &ParticleEffect::maxParticles, kCount)
        .Operation("Play", &ParticleEffect::Play)
        .Operation("Stop", &ParticleEffect::Stop)
        .Operation("Clear", &ParticleEffect::Clear);
  }

 private:
  void Emit(int count);
  Vec3 Direction();
  void SeedOnce();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool seeded_ = false;
  float playTime_ = 0;  // seconds since Play
  float owed_ = 0;      // fractional particles of the rate not yet emitted
  LightRandom random_;
};

}  // namespace engine
