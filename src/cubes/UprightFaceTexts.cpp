#include "cubes/UprightFaceTexts.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/render/WorldText.h"

namespace game {

namespace {
// A face whose normal is nearer to vertical than this (the cosine of 45 degrees) lies flat.
constexpr float kLying = 0.7071f;

// Worked out once: every face of every cube asks for them every frame.
engine::Quat QuarterTurnsAboutZ(int turns) {
  static const engine::Quat kTurns[4] = {
      engine::Quat::AngleAxis(0.f, {0, 0, 1}), engine::Quat::AngleAxis(90.f, {0, 0, 1}),
      engine::Quat::AngleAxis(180.f, {0, 0, 1}), engine::Quat::AngleAxis(270.f, {0, 0, 1})};
  return kTurns[turns & 3];
}
}  // namespace

void UprightFaceTexts::OnStart() {
  for (engine::Entity* child : GetEntity().Children())
    if (child->GetComponent<engine::WorldText>())
      faces_.push_back({child->Ref(), child->LocalRotation(), 0});
}

int UprightFaceTexts::QuarterTurns(engine::Quat faceRotation, engine::Vec3 viewUp) {
  int best = 0;
  float bestDot = -2.f;
  for (int turns = 0; turns < 4; ++turns) {
    const engine::Vec3 up = faceRotation * QuarterTurnsAboutZ(turns) * engine::Vec3{0, 1, 0};
    const float d = engine::Vec3::Dot(up, viewUp);
    if (d > bestDot + 1e-4f) {
      bestDot = d;
      best = turns;
    }
  }
  return best;
}

void UprightFaceTexts::OnUpdate() {
  if (faces_.empty()) return;
  if (!camera_) camera_ = engine::Camera::Main(GetScene());
  const engine::Camera* camera = camera_.Get();
  if (!camera) return;
  const engine::Vec3 viewUp = camera->GetEntity().Up();
  const engine::Quat cube = GetEntity().Rotation();
  for (Face& face : faces_) {
    engine::Entity* text = face.text.Get();
    if (!text) continue;
    const engine::Quat placed = cube * face.authored;
    // A face standing up reads like a sign, up being up; one lying flat reads away from the
    // player, which is up on the screen.
    const engine::Vec3 normal = placed * engine::Vec3{0, 0, -1};
    const bool lying = std::abs(normal.y) > kLying;
    const int turns = QuarterTurns(placed, lying ? viewUp : engine::Vec3{0, 1, 0});
    if (turns == face.turns) continue;
    face.turns = turns;
    text->SetLocalRotation(face.authored * QuarterTurnsAboutZ(turns));
  }
}

}  // namespace game
