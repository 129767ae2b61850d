/*
 * Simulates particles on the CPU, from birth to expiry. Play resets the emission clock and fires
 * the burst; OnUpdate then ages and moves what is alive, removes what has expired and emits the
 * share of the rate due for the frame. Emit is the one place where particles are born, so the
 * limit on live particles holds for bursts and streams alike.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// A range written with its ends swapped still works, since the smaller end is passed first.
float Draw(LightRandom& r, Vec2 range) {
  return range.x <= range.y ? r.Range(range.x, range.y) : r.Range(range.y, range.x);
}
}  // namespace

void ParticleEffect::SeedOnce() {
  // Seeding happens once per effect, so playing again continues the random sequence instead of
  // repeating the same burst.
  if (seeded_) return;
  random_.SetSeed(GetEntity().Serial() * 2654435761u + 12345u);
  seeded_ = true;
}

void ParticleEffect::OnStart() {
  if (playOnStart) Play();
}

// Particles still alive from an earlier play are kept; only the clock and the fractional debt
// restart.
void ParticleEffect::Play() {
  SeedOnce();
  playing_ = true;
  playTime_ = 0;
  owed_ = 0;
  Emit(burst);
}

Vec3 ParticleEffect::Direction() {
  // Uniform over the sphere (or its cap) by height and azimuth.
  float minY = -1.f;
  if (shape == ParticleShape::Hemisphere) minY = 0.f;
  // The cap of a cone starts at the cosine of its half-angle: 25 degrees gives heights from about
  // 0.906 to 1, and 180 degrees gives the whole sphere.
  if (shape == ParticleShape::Cone) minY = std::cos(Clamp(angle, 0.f, 180.f) * kDegToRad);
  float y = random_.Range(minY, 1.f);
  float a = random_.Range(0.f, 360.f) * kDegToRad;
  // The max keeps rounding from putting a negative number under the root.
  float s = std::sqrt(std::max(0.f, 1.f - y * y));
  return {s * std::cos(a), y, s * std::sin(a)};
}

void ParticleEffect::Emit(int count) {
  if (count <= 0) return;
  const Entity& e = GetEntity();
  const Vec3 origin = e.Position();
  const Quat rot = e.Rotation();
  int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  for (int i = 0; i < count; ++i) {
    Particle p;
    Vec3 dir = rot * Direction();
    // The start offset lies along the flight direction, so particles move straight away from the
    // centre.
    p.position = origin + dir * (radius * random_.Value());
    p.velocity = dir * Draw(random_, speed);
    Color c = startColor;
    if (!palette.empty()) {
      Color pick =
          palette[static_cast<size_t>(random_.Range(0, static_cast<int>(palette.size()) - 1))];
      c = {c.r * pick.r, c.g * pick.g, c.b * pick.b, c.a * pick.a};
    }
    p.color = c;
    p.size = Draw(random_, size);
    // The floor keeps the lifetime above zero, because ColorOf and SizeOf divide by it.
    p.lifetime = std::max(1e-3f, Draw(random_, lifetime));
    p.rotation = random_.Range(0.f, 360.f);
    p.spin = spin > 0 ? random_.Range(-spin, spin) : 0.f;
    particles_.push_back(p);
  }
}

void ParticleEffect::OnUpdate() {
  // A spent effect waiting to be removed has nothing to do.
  if (particles_.empty() && !playing_) return;
  const float dt = GetEngine().DeltaTime();
  // Age and move first, so particles emitted below start at their birth place this frame.
  const float keep = drag > 0 ? std::max(0.f, 1.f - drag * dt) : 1.f;
  const float fall = gravity * dt;
  // Most effects fly in still air without weight: a product with 1 and the removal of a positive
  // zero change no speed, so those steps are left out for them.
  const bool slowed = keep != 1.f;
  // Subtracting a negative zero can turn a speed of -0 into +0, so that case still takes the step.
  const bool falls = fall != 0 || std::signbit(fall);
  bool expired = false;
  for (Particle& p : particles_) {
    p.age += dt;
    if (slowed) p.velocity = p.velocity * keep;
    if (falls) p.velocity.y -= fall;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    expired = expired || p.age >= p.lifetime;
  }
  if (expired)
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
  if (!playing_) return;
  playTime_ += dt;
  if (rate > 0) {
    // Only the part of the frame inside the duration counts: with duration 1, 0.95 already played
    // and a frame of 0.1, 0.05 seconds emit.
    float active = std::min(dt, std::max(0.f, duration - (playTime_ - dt)));
    owed_ += rate * active;
    // Whole particles are emitted and the fraction waits: 2.7 owed emits 2 and carries 0.7 to the
    // next frame.
    int n = static_cast<int>(owed_);
    owed_ -= static_cast<float>(n);
    Emit(n);
  }
  if (playTime_ >= duration) {
    // A duration of zero never loops, which also keeps fmod from dividing by zero.
    if (loop && duration > 0) {
      // The overshoot carries into the next round, so 1.05 with duration 1 restarts at 0.05 and
      // loops do not drift.
      playTime_ = std::fmod(playTime_, duration);
      Emit(burst);
    } else {
      playing_ = false;
    }
  }
}

Color ParticleEffect::ColorOf(const Particle& p) const {
  Color c = p.color;
  // Alpha falls linearly with age: a quarter of the way through its life, a particle keeps 0.75 of
  // its birth alpha.
  if (fadeOut) c.a *= Clamp01(1.f - p.age / p.lifetime);
  return c;
}

float ParticleEffect::SizeOf(const Particle& p) const {
  return shrink ? p.size * Clamp01(1.f - p.age / p.lifetime) : p.size;
}

}  // namespace engine
