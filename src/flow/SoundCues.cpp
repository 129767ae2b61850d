/*
 * Plays a level's cues through `current`, which holds the component created last. Both Play
 * overloads do nothing when sound is off or no component is live; otherwise the value sets the
 * pitch and a world point, if given, the pan. Callers name a cue by member pointer, so they need
 * no instance.
 */
#include "flow/SoundCues.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace game {

engine::ComponentRef<SoundCues> SoundCues::current;

void SoundCues::OnCreated() {
  current = engine::ComponentRef<SoundCues>(this);
}

float SoundCues::PanOf(engine::Vec3 where) const {
  const engine::Entity* e = camera.Get();
  const auto* cam = e ? e->GetComponent<engine::Camera>() : nullptr;
  const int width = GetEngine().GetInput().ScreenWidth();
  if (!cam || width <= 0) return 0;
  const engine::Vec3 screen = cam->WorldToScreenPoint(where);
  // On a screen 1000 wide, x = 750 gives 0.5, which a `panWidth` of 0.7 makes 0.35.
  const float across = screen.x / static_cast<float>(width) * 2.f - 1.f;
  return std::clamp(across, -1.f, 1.f) * panWidth;
}

void SoundCues::PlayCue(const SoundCue& cue, float pan, float value) {
  // Pitches 0.8 and 1.6 at value 0.5 give 1.2.
  const float t = std::clamp(value, 0.f, 1.f);
  GetEngine().GetAudio().Play(cue.sound, cue.gain, cue.pitch.x + (cue.pitch.y - cue.pitch.x) * t,
                              pan);
}

void SoundCues::Play(engine::Engine& engine, SoundCue SoundCues::*which, engine::Vec3 where,
                     float value) {
  // Nothing to work out while sound is off: a crowded level asks for many.
  if (!engine.GetAudio().Enabled()) return;
  if (SoundCues* cues = current.Get()) cues->PlayCue(cues->*which, cues->PanOf(where), value);
}

void SoundCues::Play(engine::Engine& engine, SoundCue SoundCues::*which, float value) {
  if (!engine.GetAudio().Enabled()) return;
  if (SoundCues* cues = current.Get()) cues->PlayCue(cues->*which, 0, value);
}

}  // namespace game
